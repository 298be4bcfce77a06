/*
 * Builds the table that ties component type names to the fields JSON can set on them. Each Add
 * registers a type and returns a builder, and chained Field calls pair a key with a member. Two
 * types need more than that, so their entries in types_ are edited after Add: MeshRenderer gains
 * loaders for values inside its material, and TileMap's loaders are wrapped to queue a later
 * check.
 */
#include "platform/scene/component_registry.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/tilemap.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/landscape_placement.h"
#include "platform/ui/widgets.h"

#include <algorithm>

namespace tumble {

namespace {
// A template, because the builder is typed on the concrete widget class. Each widget block below
// calls it before adding its own fields, so a field added here reaches all of them.
template <class W>
void WidgetFields(ComponentTypeBuilder<W>& b) {
    b.Field("anchorMin", &W::anchorMin)
        .Field("anchorMax", &W::anchorMax)
        .Field("offsetMin", &W::offsetMin)
        .Field("offsetMax", &W::offsetMax)
        .Field("interactable", &W::interactable)
        .Field("raycastTarget", &W::raycastTarget);
}
}  // namespace

ComponentRegistry::ComponentRegistry() {
    Add<RigidBody>("RigidBody")
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("maxSpeed", &RigidBody::maxSpeed);
    // The enabled field is listed type by type: in this constructor the two colliders and
    // MeshRenderer name it, and the other types do not.
    Add<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Field("enabled", &BoxCollider::enabled);
    Add<SphereCollider>("SphereCollider")
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius)
        .Field("enabled", &SphereCollider::enabled);
    Add<CanvasScaler>("CanvasScaler")
        .Field("matchShortSide", &CanvasScaler::matchShortSide)
        .Field("turnWithScreen", &CanvasScaler::turnWithScreen)
        .Field("insideSafeArea", &CanvasScaler::insideSafeArea);
    // Lists the four rectangle fields itself, since WidgetFields would also register interactable
    // and raycastTarget.
    Add<LandscapePlacement>("LandscapePlacement")
        .Field("anchorMin", &LandscapePlacement::anchorMin)
        .Field("anchorMax", &LandscapePlacement::anchorMax)
        .Field("offsetMin", &LandscapePlacement::offsetMin)
        .Field("offsetMax", &LandscapePlacement::offsetMax);
    // Key and member need not share a name: "mesh" fills meshName. The key is what the data uses,
    // so renaming the member alone leaves existing data readable.
    Add<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::meshName)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("enabled", &MeshRenderer::enabled);
    // The material's colour and texture are fields of their own.
    {
        // The key must be the same string that was given to Add above, so that both fields join
        // that entry.
        ComponentType& t = types_["MeshRenderer"];
        // A pointer to member cannot reach into a nested struct, so these loaders are written by
        // hand. The cast is unchecked: they may only be run on a MeshRenderer.
        t.fields.push_back({"color", [](Component& c, const Json& j, LoadContext& ctx) {
                                ParseValue(j, static_cast<MeshRenderer&>(c).material.color, ctx);
                            }, nullptr});
        t.fields.push_back({"texture", [](Component& c, const Json& j, LoadContext& ctx) {
                                ParseValue(j, static_cast<MeshRenderer&>(c).material.texture, ctx);
                            }, nullptr});
    }
    Add<TileMap>("TileMap")
        .Field("rows", &TileMap::rows)
        .Field("legend", &TileMap::legend)
        .Field("origin", &TileMap::origin)
        .Field("cellSize", &TileMap::cellSize);
    // Rows and legend are checked against each other once the whole file is
    // read, so an override of either one is checked with the other in place.
    for (FieldInfo& f : types_["TileMap"].fields) {
        // The origin and cellSize fields keep their plain loaders, because Problem reads neither.
        if (f.name != "rows" && f.name != "legend") continue;
        // The old loader is copied into the new one before being replaced. Captured by reference,
        // it would be the wrapper itself and would call itself without end.
        f.load = [read = f.load](Component& c, const Json& j, LoadContext& ctx) {
            read(c, j, ctx);
            const TileMap* map = &static_cast<TileMap&>(c);
            // The place is copied now because the context moves on to other fields before the
            // check runs. The map and the context are held by address, so both must stay where
            // they are until the deferred checks have run.
            std::string place = ctx.place;
            ctx.deferred.push_back([map, place, &ctx] {
                std::string problem = map->Problem();
                // Puts back the place of the field that queued this check, so a failure is tied to
                // it rather than to whatever was read last. A map that sets both rows and legend
                // queues two checks, each with its own place.
                ctx.place = place;
                if (!problem.empty()) ctx.Fail(problem);
            });
        };
    }
    Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("isMain", &Camera::isMain)
        .Field("skyTop", &Camera::skyTop)
        .Field("skyBottom", &Camera::skyBottom);
    Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    {
        // The builder is kept in a variable because WidgetFields takes it by reference and a
        // temporary would not bind. The braces let each widget reuse the name b.
        auto b = Add<Text>("Text");
        WidgetFields(b);
        b.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("color", &Text::color).Field("alignment", &Text::alignment);
        b.Field("backdrop", &Text::backdrop);
    }
    {
        auto b = Add<Image>("Image");
        WidgetFields(b);
        b.Field("color", &Image::color).Field("sprite", &Image::sprite);
    }
    {
        // Differs from Image in its key: the picture is given as "texture" here and as "sprite"
        // there.
        auto b = Add<RawImage>("RawImage");
        WidgetFields(b);
        b.Field("texture", &RawImage::texture).Field("color", &RawImage::color);
    }
    {
        auto b = Add<Button>("Button");
        WidgetFields(b);
        b.Field("onClick", &Button::onClick)
            .Field("onPointerEnter", &Button::onPointerEnter)
            .Field("onPointerExit", &Button::onPointerExit)
            .Field("color", &Button::color);
    }
    {
        auto b = Add<Slider>("Slider");
        WidgetFields(b);
        b.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("value", &Slider::value)
            .Field("onValueChanged", &Slider::onValueChanged);
    }
    {
        auto b = Add<Dropdown>("Dropdown");
        WidgetFields(b);
        b.Field("options", &Dropdown::options).Field("value", &Dropdown::value).Field("onValueChanged", &Dropdown::onValueChanged);
    }
}

// Returns copies of the names, sorted so that the result does not depend on how the table orders
// its entries.
std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, _] : types_) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tumble
