/*
 * Turns a tree of objects into a flat list of screen rectangles and answers pointer questions
 * about them. Place collects the roots and Visit walks down from them, passing rectangle and scale
 * to the children, so a change made by a CanvasScaler reaches its own object and subtree but no
 * sibling. The order of the list is the drawing order, which HitTest relies on when it searches
 * from the back. The drop-down and slider functions keep no state and work from the box they are
 * given.
 */
#include "platform/ui/layout.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/landscape_placement.h"
#include "platform/ui/widgets.h"

#include <algorithm>

namespace tumble {

// The smaller ratio wins so that the whole reference screen fits: 1920 x 1080 gives min(1.78,
// 0.5625) = 0.5625. Sizes below 1 count as 1, which keeps the scale above zero.
float ReferenceScale(int screenWidth, int screenHeight) {
    float w = static_cast<float>(std::max(screenWidth, 1));
    float h = static_cast<float>(std::max(screenHeight, 1));
    return std::min(w / kReferenceResolution.x, h / kReferenceResolution.y);
}

// 1080 x 2400 and 2400 x 1080 both give 1.
float ShortSideScale(int screenWidth, int screenHeight) {
    return static_cast<float>(std::max(std::min(screenWidth, screenHeight), 1)) / kReferenceResolution.x;
}

float TurnedReferenceScale(int screenWidth, int screenHeight) {
    // A square screen counts as upright.
    if (screenWidth <= screenHeight) return ReferenceScale(screenWidth, screenHeight);
    float w = static_cast<float>(std::max(screenWidth, 1));
    float h = static_cast<float>(std::max(screenHeight, 1));
    // Width is measured against 1920 and height against 1080, so a 1920 x 1080 screen gives 1
    // here.
    return std::min(w / kReferenceResolution.y, h / kReferenceResolution.x);
}

namespace {
// Equal anchors give a fixed size; unequal ones stretch with the parent. Anchors of 0.5 with
// offsets -50 and 50, in a parent from 0 to 540 at scale 0.5, span 270 - 25 = 245 to 270 + 25 =
// 295.
ScreenRect PlaceAnchored(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax, const ScreenRect& parent, float scale) {
    Vec2 size = parent.max - parent.min;
    ScreenRect r;
    r.min = parent.min + anchorMin * size + offsetMin * scale;
    r.max = parent.min + anchorMax * size + offsetMax * scale;
    return r;
}
}  // namespace

ScreenRect PlaceRect(const Widget& widget, const ScreenRect& parent, float scale) {
    return PlaceAnchored(widget.anchorMin, widget.anchorMax, widget.offsetMin, widget.offsetMax, parent, scale);
}

RectLayout::RectLayout(int screenWidth, int screenHeight, ScreenInsets insets)
    : screen_{{0, 0}, {static_cast<float>(std::max(screenWidth, 0)), static_cast<float>(std::max(screenHeight, 0))}},
      scale_(ReferenceScale(screenWidth, screenHeight)) {
    // Insets that are negative, or that together cover the screen, leave a
    // safe area of at least a point in the middle.
    float w = screen_.max.x, h = screen_.max.y;
    // On a width of 1000, insets of 100 and 50 leave 100 to 950, while 600 and 700 become 500 each
    // and meet in the middle.
    float left = std::clamp(insets.left, 0.0f, w), right = std::clamp(insets.right, 0.0f, w);
    float bottom = std::clamp(insets.bottom, 0.0f, h), top = std::clamp(insets.top, 0.0f, h);
    if (left + right >= w) left = right = w * 0.5f;
    if (bottom + top >= h) bottom = top = h * 0.5f;
    safe_ = {{left, bottom}, {w - right, h - top}};
}

std::vector<PlacedWidget> RectLayout::Place(Engine& engine) const {
    std::vector<GameObject*> roots = engine.persistentScene().Roots();
    if (Scene* active = engine.activeScene()) {
        std::vector<GameObject*> more = active->Roots();
        roots.insert(roots.end(), more.begin(), more.end());
    }
    return Place(roots);
}

std::vector<PlacedWidget> RectLayout::Place(const std::vector<GameObject*>& roots) const {
    std::vector<PlacedWidget> out;
    for (GameObject* root : roots)
        if (root && root->activeInHierarchy()) Visit(*root, screen_, scale_, out);
    return out;
}

void RectLayout::Visit(GameObject& object, const ScreenRect& parent, float scale, std::vector<PlacedWidget>& out) const {
    // activeSelf is enough here: Place checked each root's whole chain, and the descent stops at
    // an inactive parent.
    if (!object.activeSelf() || object.isMarkedForDestroy()) return;
    int width = static_cast<int>(screen_.max.x), height = static_cast<int>(screen_.max.y);
    // The first of each kind, as GetComponent would give them.
    const CanvasScaler* c = nullptr;
    const LandscapePlacement* turned = nullptr;
    bool hasWidget = false;
    for (const auto& part : object.components()) {
        // The role stands for the concrete type, which is what the static_casts below rest on. A
        // class that returns one of these roles must really be of that type.
        switch (part->layoutRole()) {
            case Component::LayoutRole::CanvasScaler:
                if (!c) c = static_cast<const CanvasScaler*>(part.get());
                break;
            case Component::LayoutRole::LandscapePlacement:
                // Depends on the screen's shape alone, not on any scaler's turnWithScreen.
                if (!turned && width > height) turned = static_cast<const LandscapePlacement*>(part.get());
                break;
            case Component::LayoutRole::Widget: hasWidget = true; break;
            case Component::LayoutRole::None: break;
        }
    }
    ScreenRect frame = parent;
    if (c) {
        if (c->matchShortSide) scale = ShortSideScale(width, height);
        // Comes second, so it wins when both flags are set. Either flag replaces the inherited
        // scale instead of multiplying it.
        if (c->turnWithScreen) scale = TurnedReferenceScale(width, height);
        if (c->insideSafeArea) {
            frame.min = glm::max(frame.min, safe_.min);
            // The outer max keeps the frame from turning inside out when it does not meet the safe
            // area: a frame ending at x = 50 with a safe area from 100 becomes 100 to 100, which
            // is empty.
            frame.max = glm::max(glm::min(frame.max, safe_.max), frame.min);
        }
    }
    ScreenRect own = frame;
    bool first = true;
    if (hasWidget) {
        for (const auto& part : object.components()) {
            if (part->layoutRole() != Component::LayoutRole::Widget) continue;
            auto* w = static_cast<Widget*>(part.get());
            // A landscape placement serves all widgets of the object, so they then share one
            // rectangle.
            ScreenRect r = turned ? PlaceAnchored(turned->anchorMin, turned->anchorMax, turned->offsetMin, turned->offsetMax, frame, scale)
                                  : PlaceRect(*w, frame, scale);
            // The first widget of an object is the frame its children sit in,
            // shown or not.
            if (first) own = r;
            first = false;
            if (w->enabled) out.push_back({w, &object, r, scale});
        }
    }
    // Children follow the object's own widgets in the list and so lie on top. If the object has no
    // widget, own is still the inherited frame, so a plain grouping object does not alter the
    // layout.
    for (GameObject* child : object.transform().children()) Visit(*child, own, scale, out);
}

// The result points into `placed` and is valid only while that vector is unchanged.
const PlacedWidget* RectLayout::HitTest(const std::vector<PlacedWidget>& placed, Vec2 point) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->widget->raycastTarget && it->rect.Contains(point)) return &*it;
    return nullptr;
}

// The list goes above only if it does not fit below and does fit above. On a screen 1000 high, a
// box from 100 to 160 with 3 options needs 180: below would end at -80, above ends at 340, so
// option 0 takes 160 to 220.
ScreenRect RectLayout::DropdownItemRect(const ScreenRect& box, int optionCount, int index) const {
    float h = box.height();
    float listHeight = h * static_cast<float>(std::max(optionCount, 0));
    bool below = box.min.y - listHeight >= screen_.min.y || box.max.y + listHeight > screen_.max.y;
    ScreenRect r;
    r.min.x = box.min.x;
    r.max.x = box.max.x;
    float i = static_cast<float>(index);
    if (below) {
        r.max.y = box.min.y - i * h;
        r.min.y = r.max.y - h;
    } else {
        r.min.y = box.max.y + i * h;
        r.max.y = r.min.y + h;
    }
    return r;
}

// Rows share edges, but Contains leaves out the upper one, so a point matches one row at most.
int RectLayout::DropdownItemAt(const ScreenRect& box, int optionCount, Vec2 point) const {
    for (int i = 0; i < optionCount; ++i)
        if (DropdownItemRect(box, optionCount, i).Contains(point)) return i;
    return -1;
}

// Uses the shorter side, so the knob also fits a rectangle narrower than it is tall; a negative
// size gives 0.
float RectLayout::SliderKnobRadius(const ScreenRect& rect) {
    return std::max(0.0f, std::min(rect.height(), rect.width()) * 0.5f);
}

namespace {
// Start and length of the track the knob's centre travels.
std::pair<float, float> Track(const ScreenRect& rect) {
    float r = RectLayout::SliderKnobRadius(rect);
    // Half a knob is kept free at both ends: a rectangle from 0 to 400, 40 high, gives start 20
    // and length 360.
    return {rect.min.x + r, std::max(0.0f, rect.width() - 2 * r)};
}
}  // namespace

float RectLayout::SliderKnobX(const ScreenRect& rect, const Slider& slider) {
    auto [start, length] = Track(rect);
    float span = slider.maxValue - slider.minValue;
    // An empty range puts the knob at the left end and avoids a division by zero.
    float f = span != 0 ? (slider.value - slider.minValue) / span : 0.0f;
    return start + std::clamp(f, 0.0f, 1.0f) * length;
}

// Reverses SliderKnobX: on that 400 x 40 track, x = 110 gives (110 - 20) / 360 = 0.25, or 2.5 in a
// range of 0 to 10. A track without length gives minValue.
float RectLayout::SliderValueAt(const ScreenRect& rect, const Slider& slider, float x) {
    auto [start, length] = Track(rect);
    float f = length > 0 ? std::clamp((x - start) / length, 0.0f, 1.0f) : 0.0f;
    return slider.minValue + f * (slider.maxValue - slider.minValue);
}

}  // namespace tumble
