#pragma once
// Puts the widgets below its object on a scale of their own. With
// matchShortSide, reference pixels are scaled by the screen's short side
// over 1080, so a control keeps one size whichever way up a phone is held
// (the layout below must then fit a screen whose short side is 1080
// reference pixels, either way round). Without it, the usual scale holds
// (see layout.h).

#include "platform/scene/component.h"

namespace tumble {

class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    bool matchShortSide = false;
};

// The factor from reference pixels to screen pixels by the short side.
float ShortSideScale(int screenWidth, int screenHeight);

}  // namespace tumble
