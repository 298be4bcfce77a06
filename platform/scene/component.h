#pragma once
// A component is a part of a scene object: a behaviour (game code) or an
// engine part (body, collider, renderer, camera, widget, tile map, audio).
// Components are copied with their object when a template is copied; each
// concrete type derives through ComponentOf<Self> to get that copy.

#include <memory>
#include <string_view>

namespace tumble {

class GameObject;
class Transform;
class Engine;

class Component {
public:
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    // False keeps a behaviour's per-frame steps and a collider's overlaps off.
    bool enabled = true;

    virtual std::unique_ptr<Component> Clone() const = 0;

    // What the interface's layout takes from this component. The layout
    // visits every object several times a frame; one call here spares it a
    // cast per kind on every component of every object.
    enum class LayoutRole { None, Widget, CanvasScaler, LandscapePlacement };
    virtual LayoutRole layoutRole() const { return LayoutRole::None; }

protected:
    Component() = default;
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class TemplateCopier;
    GameObject* owner_ = nullptr;
};

template <class Self, class Base = Component>
class ComponentOf : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace tumble
