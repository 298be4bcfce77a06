#pragma once
// A second placement for the widgets of its object, taken instead of their
// own when the screen is wider than tall: a layout made for a portrait
// phone can then put its parts side by side on a landscape one. Same units
// as the widget's own anchors and offsets; the reference screen is the
// turned one there (CanvasScaler::turnWithScreen).

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace tumble {

class LandscapePlacement : public ComponentOf<LandscapePlacement> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50};
    Vec2 offsetMax{50, 50};

    LayoutRole layoutRole() const override { return LayoutRole::LandscapePlacement; }
};

}  // namespace tumble
