#pragma once
// The edges of the screen that a phone's notch, rounded corners and system
// bars cover, in screen pixels from each side. The picture runs under them;
// controls belong inside (see CanvasScaler). A desktop window has none.

namespace tumble {

struct ScreenInsets {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

}  // namespace tumble
