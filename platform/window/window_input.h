#pragma once
// Keys and the mouse of a GLFW window, as the game's input. Call
// glfwPollEvents() before each engine frame; the frame's Poll then turns
// the events since the last one into the input state.
//
// The mouse stands in for touches (positions in framebuffer pixels, origin
// bottom-left):
//   - left-button drag: one finger;
//   - right-button drag: two fingers side by side, moving together;
//   - wheel: a pinch around the cursor, wheel up spreading the fingers.
// The left button is also the pointer for widgets. A press and release
// within one frame still give the game a frame with the press and the next
// with the release, so quick clicks are never lost. Losing the window's
// focus lets go of every key and cancels touches.
//
// Gamepads join in as platform/input/gamepad.h describes, while the window
// has the focus.

#include "platform/input/gamepad.h"
#include "platform/input/input.h"

#include <array>
#include <deque>

struct GLFWwindow;

namespace tumble {

class WindowInput : public InputSource {
public:
    // Takes over the window's key, mouse, scroll and focus callbacks and its
    // user pointer.
    explicit WindowInput(GLFWwindow* window);
    ~WindowInput() override;
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    void Poll(InputState& state) override;

private:
    enum class EventKind { Key, Button, Scroll, FocusLost };
    struct Event {
        EventKind kind;
        int code = 0;  // a Key index, or 0 left / 1 right button
        bool press = false;
        double amount = 0;
    };
    enum class Gesture { None, OneFinger, TwoFingers, Pinch };

    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnButton(GLFWwindow* w, int button, int action, int mods);
    static void OnScroll(GLFWwindow* w, double dx, double dy);
    static void OnFocus(GLFWwindow* w, int focused);
    Vec2 Cursor() const;
    void EmitTouches(InputState& state, Vec2 cursor, bool leftPressed, bool leftReleased, bool rightPressed,
                     bool rightReleased, bool cancel);

    GLFWwindow* window_;
    std::deque<Event> events_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    bool left_ = false, right_ = false;
    Gesture gesture_ = Gesture::None;
    float pinchSpread_ = 0;  // current distance between the pinch fingers
    float pinchPending_ = 0;
    int pinchIdleFrames_ = 0;
    Vec2 pinchCentre_{0, 0};
    std::array<Vec2, 2> previous_{};  // last emitted finger positions
    GamepadInput gamepad_;
};

}  // namespace tumble
