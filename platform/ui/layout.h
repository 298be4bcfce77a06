#pragma once
// Where widgets sit on the screen. Rectangles are pixels with the origin at
// the bottom-left corner (the same as touches).
//
// Each widget's rectangle is placed inside its parent rectangle: the
// rectangle of the nearest ancestor object that has a widget, or the whole
// screen for a widget with none. Anchors are fractions of the parent
// rectangle; offsets are pixels of a 1080 x 1920 reference screen, scaled by
// the smaller of width / 1080 and height / 1920, so a layout made for a
// portrait phone also fits a landscape desktop window (and the other way
// round) without leaving the screen. Font sizes scale the same way. A
// CanvasScaler on an object puts its descendants on a scale of its own, and
// may keep them inside the safe area: the screen less its insets.
//
// Drawing order is scene order: roots in creation order, each object before
// its children, children in order; what comes later is drawn on top and is
// hit first.

#include "platform/core/math.h"
#include "platform/ui/screen_insets.h"

#include <vector>

namespace tumble {

class Engine;
class GameObject;
class Widget;
class Slider;

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    // Inclusive of the lower edges, exclusive of the upper ones, so two
    // rectangles that share an edge never both take a point.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

inline constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

// The factor from reference pixels to screen pixels.
float ReferenceScale(int screenWidth, int screenHeight);

ScreenRect PlaceRect(const Widget& widget, const ScreenRect& parent, float scale);

struct PlacedWidget {
    Widget* widget = nullptr;
    GameObject* object = nullptr;
    ScreenRect rect;
    float scale = 1;  // reference pixels to screen pixels here (CanvasScaler)
};

class RectLayout {
public:
    RectLayout(int screenWidth, int screenHeight, ScreenInsets insets = {});

    float scale() const { return scale_; }
    const ScreenRect& screen() const { return screen_; }
    // The screen less its insets (each inset held within the screen).
    const ScreenRect& safeArea() const { return safe_; }

    // Every enabled widget of an active object, in drawing order: the
    // engine's persistent scene first, then the active scene.
    std::vector<PlacedWidget> Place(Engine& engine) const;
    std::vector<PlacedWidget> Place(const std::vector<GameObject*>& roots) const;

    // The topmost placed widget under `point` that takes pointer hits
    // (raycastTarget set), or null.
    static const PlacedWidget* HitTest(const std::vector<PlacedWidget>& placed, Vec2 point);

    // The open list of a drop-down: one row per option, each as tall as the
    // drop-down itself, option 0 nearest the box. It opens downward and
    // flips above the box when it would leave the bottom of the screen.
    ScreenRect DropdownItemRect(const ScreenRect& box, int optionCount, int index) const;
    // -1 when the point is on no row.
    int DropdownItemAt(const ScreenRect& box, int optionCount, Vec2 point) const;

    // A slider's knob is a circle as tall as the rectangle; its centre runs
    // from one end of the track to the other.
    static float SliderKnobRadius(const ScreenRect& rect);
    static float SliderKnobX(const ScreenRect& rect, const Slider& slider);
    // The value under a pointer at x, within the slider's range.
    static float SliderValueAt(const ScreenRect& rect, const Slider& slider, float x);

private:
    void Visit(GameObject& object, const ScreenRect& parent, float scale, std::vector<PlacedWidget>& out) const;

    ScreenRect screen_;
    ScreenRect safe_;
    float scale_ = 1;
};

}  // namespace tumble
