#pragma once
// What the game reads of keys and touches in one frame. A source (the
// desktop window, the browser, or a script) fills an InputState once per
// frame, before the physics step. Touch positions are pixels with the origin
// at the bottom-left corner, y up.

#include "platform/core/math.h"

#include <array>
#include <vector>

namespace tumble {

enum class Key {
    W, A, S, D, R, Space, F, LeftArrow, RightArrow, UpArrow, DownArrow,
    Z, Y, K, L, H, Backspace, Escape, Enter, F3, LeftShift, V,
    // A gamepad's own buttons, for menus (gamepad.h): the south and east
    // face buttons, the shoulders, and a push of the d-pad or left stick.
    PadA, PadB, PadLeftShoulder, PadRightShoulder, PadUp, PadDown, PadLeft, PadRight,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// What the player has in hand: the kind of device used last (a touch
// screen, keys and a mouse, or a gamepad). Screens that explain the
// controls speak of these.
enum class InputDevice { Touch, KeysAndMouse, Gamepad };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // movement since the previous frame
};

struct InputState {
    std::array<bool, static_cast<size_t>(Key::Count)> down{};  // went down this frame
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    std::vector<Touch> touches;
    // Pointer for widgets: position in pixels (bottom-left origin), pressed
    // this frame / held / released this frame.
    Vec2 pointer{-1, -1};
    bool pointerDown = false, pointerHeld = false, pointerUp = false;
    // Kept from frame to frame by the source; a script's is a touch screen.
    InputDevice device = InputDevice::Touch;

    bool GetKeyDown(Key k) const { return down[static_cast<size_t>(k)]; }
    bool GetKey(Key k) const { return held[static_cast<size_t>(k)]; }
    int touchCount() const { return static_cast<int>(touches.size()); }
    // Out of range gives a default touch.
    Touch GetTouch(int i) const { return i >= 0 && i < touchCount() ? touches[static_cast<size_t>(i)] : Touch{}; }
};

// Fills the state for the coming frame. Sources keep their own history
// (held keys, touch deltas).
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
};

}  // namespace tumble
