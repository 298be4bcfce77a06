#pragma once
// Puts the widgets below its object on a scale of their own. With
// matchShortSide, reference pixels are scaled by the screen's short side
// over 1080, so a control keeps one size whichever way up a phone is held
// (the layout below must then fit a screen whose short side is 1080
// reference pixels, either way round). With turnWithScreen, the reference
// screen turns with the real one: 1080 x 1920 when it is taller than wide,
// 1920 x 1080 when it is wider, and widgets with a LandscapePlacement take
// it in the second case. Without either, the usual scale holds (see
// layout.h). With insideSafeArea, the subtree is placed inside the screen
// less its insets (ScreenInsets).

#include "platform/scene/component.h"

namespace tumble {

class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    bool matchShortSide = false;
    bool turnWithScreen = false;
    bool insideSafeArea = false;

    LayoutRole layoutRole() const override { return LayoutRole::CanvasScaler; }
};

// The factor from reference pixels to screen pixels by the short side.
float ShortSideScale(int screenWidth, int screenHeight);
// The factor with the reference screen turned the real one's way up.
float TurnedReferenceScale(int screenWidth, int screenHeight);

}  // namespace tumble
