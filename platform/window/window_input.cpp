/*
 * Turns GLFW callbacks into one input snapshot per frame. The callbacks only append to a queue,
 * finding their object through the window's user pointer, and Poll drains that queue in order,
 * updates the lasting key and button state and then reads the cursor. Button edges and wheel
 * travel go on to EmitTouches, which runs a small state machine with one gesture at a time.
 * Gamepads are applied last, on top of what keys and mouse have written.
 */
#include "platform/window/window_input.h"

#include "platform/window/glfw_gamepad.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

namespace tumble {

namespace {

// Each finger sits half of this from the cursor, 60 pixels to the left and right.
constexpr float kTwoFingerGap = 120.0f;   // pixels between the two fingers of a right drag
constexpr float kPinchStart = 240.0f;     // finger spacing when a wheel pinch begins
// One notch up takes the starting 240 to 264, a spread of 1.1 times.
constexpr float kPinchPerNotch = 24.0f;   // spacing change per wheel notch
constexpr int kPinchEndFrames = 8;        // frames without wheel that end the pinch

// Gives the index into the held and down arrays, or -1 for a key the game doesn't use. Both Enter
// keys map to one index, so they share one held flag.
int KeyIndex(int glfwKey) {
    switch (glfwKey) {
        case GLFW_KEY_W: return static_cast<int>(Key::W);
        case GLFW_KEY_A: return static_cast<int>(Key::A);
        case GLFW_KEY_S: return static_cast<int>(Key::S);
        case GLFW_KEY_D: return static_cast<int>(Key::D);
        case GLFW_KEY_R: return static_cast<int>(Key::R);
        case GLFW_KEY_SPACE: return static_cast<int>(Key::Space);
        case GLFW_KEY_F: return static_cast<int>(Key::F);
        case GLFW_KEY_LEFT: return static_cast<int>(Key::LeftArrow);
        case GLFW_KEY_RIGHT: return static_cast<int>(Key::RightArrow);
        case GLFW_KEY_UP: return static_cast<int>(Key::UpArrow);
        case GLFW_KEY_DOWN: return static_cast<int>(Key::DownArrow);
        case GLFW_KEY_Z: return static_cast<int>(Key::Z);
        case GLFW_KEY_Y: return static_cast<int>(Key::Y);
        case GLFW_KEY_K: return static_cast<int>(Key::K);
        case GLFW_KEY_L: return static_cast<int>(Key::L);
        case GLFW_KEY_H: return static_cast<int>(Key::H);
        case GLFW_KEY_V: return static_cast<int>(Key::V);
        case GLFW_KEY_BACKSPACE: return static_cast<int>(Key::Backspace);
        case GLFW_KEY_ESCAPE: return static_cast<int>(Key::Escape);
        case GLFW_KEY_ENTER: return static_cast<int>(Key::Enter);
        case GLFW_KEY_KP_ENTER: return static_cast<int>(Key::Enter);
        case GLFW_KEY_F3: return static_cast<int>(Key::F3);
        case GLFW_KEY_LEFT_SHIFT: return static_cast<int>(Key::LeftShift);
        default: return -1;
    }
}

// Null once the destructor has cleared the user pointer, which is why the callbacks test the
// result.
WindowInput* Self(GLFWwindow* w) { return static_cast<WindowInput*>(glfwGetWindowUserPointer(w)); }

}  // namespace

// GLFW keeps this object's address, so the object must stay where it is while the callbacks are
// set. The window must outlive it, because the destructor still calls GLFW with it.
WindowInput::WindowInput(GLFWwindow* window) : window_(window) {
    glfwSetWindowUserPointer(window, this);
    glfwSetKeyCallback(window, OnKey);
    glfwSetMouseButtonCallback(window, OnButton);
    glfwSetScrollCallback(window, OnScroll);
    glfwSetWindowFocusCallback(window, OnFocus);
}

WindowInput::~WindowInput() {
    glfwSetKeyCallback(window_, nullptr);
    glfwSetMouseButtonCallback(window_, nullptr);
    glfwSetScrollCallback(window_, nullptr);
    glfwSetWindowFocusCallback(window_, nullptr);
    glfwSetWindowUserPointer(window_, nullptr);
}

void WindowInput::OnKey(GLFWwindow* w, int key, int, int action, int) {
    int k = KeyIndex(key);
    // Auto-repeat is dropped so that a key held down counts as one press; held_ carries it through
    // the following frames.
    if (k < 0 || action == GLFW_REPEAT) return;
    if (auto* self = Self(w)) self->events_.push_back({EventKind::Key, k, action == GLFW_PRESS, 0});
}

void WindowInput::OnButton(GLFWwindow* w, int button, int action, int) {
    int b = button == GLFW_MOUSE_BUTTON_LEFT ? 0 : button == GLFW_MOUSE_BUTTON_RIGHT ? 1 : -1;
    if (b < 0) return;
    if (auto* self = Self(w)) self->events_.push_back({EventKind::Button, b, action == GLFW_PRESS, 0});
}

void WindowInput::OnScroll(GLFWwindow* w, double, double dy) {
    if (auto* self = Self(w)) self->events_.push_back({EventKind::Scroll, 0, false, dy});
}

void WindowInput::OnFocus(GLFWwindow* w, int focused) {
    if (focused) return;
    if (auto* self = Self(w)) self->events_.push_back({EventKind::FocusLost, 0, false, 0});
}

// GLFW reports the cursor in window coordinates with y down from the top, so y is flipped before
// both axes are scaled to framebuffer pixels. In an 800x600 window with a 1600x1200 framebuffer,
// (100, 50) becomes (200, 1100). A window size of zero falls back to a scale of 1 instead of
// dividing by zero.
Vec2 WindowInput::Cursor() const {
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    float sx = ww > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(fh) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, (static_cast<float>(wh) - static_cast<float>(y)) * sy};
}

void WindowInput::Poll(InputState& state) {
    // A down flag lasts one frame, while held_ persists between calls.
    state.down.fill(false);
    bool leftPressed = false, leftReleased = false, rightPressed = false, rightReleased = false, cancel = false;
    // Each button changes at most once per frame; later changes wait for
    // the next frame, so a click inside one frame still reads as a press
    // and then a release.
    bool leftChanged = false, rightChanged = false;
    // A press during a wheel pinch first lifts the pinch's fingers; the
    // press itself counts from the next frame.
    bool liftPinch = gesture_ == Gesture::Pinch &&
                     std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.kind == EventKind::Button && e.press; });
    // Marking both buttons as already changed sends every button event of this frame to the later
    // queue.
    if (liftPinch) leftChanged = rightChanged = true;
    // Has to be worked out here, as the loop below empties the queue.
    bool keysOrMouse = std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.kind != EventKind::FocusLost; });
    std::deque<Event> later;
    while (!events_.empty()) {
        Event e = events_.front();
        events_.pop_front();
        switch (e.kind) {
            case EventKind::Key:
                if (e.press) {
                    // Stays set even if the release follows in the same frame; the held state
                    // below includes it, so a quick tap is still held for one frame.
                    state.down[static_cast<size_t>(e.code)] = true;
                    held_[static_cast<size_t>(e.code)] = true;
                } else {
                    held_[static_cast<size_t>(e.code)] = false;
                }
                break;
            case EventKind::Button: {
                bool& changed = e.code == 0 ? leftChanged : rightChanged;
                bool& isDown = e.code == 0 ? left_ : right_;
                // Once a button has changed, all its further events are deferred, which keeps
                // their order. Press, release, press in one frame is played out over three frames.
                if (changed) {
                    later.push_back(e);
                    break;
                }
                // An event that matches the current state is no edge, such as the release that
                // arrives after a focus loss has already let the button go.
                if (e.press == isDown) break;
                changed = true;
                isDown = e.press;
                if (e.code == 0) (e.press ? leftPressed : leftReleased) = true;
                else (e.press ? rightPressed : rightReleased) = true;
                break;
            }
            case EventKind::Scroll:
                pinchPending_ += static_cast<float>(e.amount) * kPinchPerNotch;
                break;
            case EventKind::FocusLost:
                held_.fill(false);
                // Tested before the buttons are cleared, or a drag in progress would go unnoticed.
                if (left_ || right_ || gesture_ != Gesture::None) cancel = true;
                left_ = right_ = false;
                later.clear();
                break;
        }
    }
    // The loop has emptied the queue, so deferred events come ahead of whatever the callbacks add
    // before the next Poll.
    events_.insert(events_.begin(), later.begin(), later.end());
    for (size_t i = 0; i < held_.size(); ++i) state.held[i] = held_[i] || state.down[i];

    Vec2 cursor = Cursor();
    state.pointer = cursor;
    state.pointerDown = leftPressed;
    state.pointerUp = leftReleased;
    // Still true on the release frame, together with pointerUp.
    state.pointerHeld = left_ || leftReleased;
    EmitTouches(state, cursor, leftPressed, leftReleased, rightPressed, rightReleased, cancel || liftPinch);

    bool focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
    int fw = 1, fh = 1;
    glfwGetFramebufferSize(window_, &fw, &fh);
    // Keys and the mouse, until a pad is used; back at the next key or click.
    if (keysOrMouse || state.device == InputDevice::Touch) state.device = InputDevice::KeysAndMouse;
    // Without focus an empty pad state is passed in, so Apply still runs each frame.
    gamepad_.Apply(focused ? ReadGlfwGamepads() : GamepadState{}, {static_cast<float>(fw) * 0.5f, static_cast<float>(fh) * 0.5f},
                   state);
}

void WindowInput::EmitTouches(InputState& state, Vec2 cursor, bool leftPressed, bool leftReleased, bool rightPressed,
                              bool rightReleased, bool cancel) {
    state.touches.clear();
    auto finger = [&](int id, TouchPhase phase, Vec2 pos) {
        // A new finger has no delta, since previous_ may still hold the position of an earlier
        // gesture.
        Vec2 delta = phase == TouchPhase::Began ? Vec2(0) : pos - previous_[static_cast<size_t>(id)];
        if (phase == TouchPhase::Moved && delta == Vec2(0)) phase = TouchPhase::Stationary;
        state.touches.push_back({id, phase, pos, delta});
        previous_[static_cast<size_t>(id)] = pos;
    };
    auto endGesture = [&](TouchPhase phase) {
        if (gesture_ == Gesture::OneFinger) {
            // A cancelled finger stays at its last position and so reports no movement; a normal
            // end reports the final step to the cursor.
            finger(0, phase, phase == TouchPhase::Canceled ? previous_[0] : cursor);
        } else if (gesture_ == Gesture::TwoFingers || gesture_ == Gesture::Pinch) {
            finger(0, phase, previous_[0]);
            finger(1, phase, previous_[1]);
        }
        gesture_ = Gesture::None;
    };

    if (cancel) {
        // Reached with a pinch both on focus loss and when a button press lifts it; either way the
        // fingers end normally. With no gesture running, nothing is emitted.
        endGesture(gesture_ == Gesture::Pinch ? TouchPhase::Ended : TouchPhase::Canceled);
        pinchPending_ = 0;
        return;
    }
    switch (gesture_) {
        case Gesture::OneFinger:
            if (leftReleased) endGesture(TouchPhase::Ended);
            else finger(0, TouchPhase::Moved, cursor);
            // Wheel travel during a drag is thrown away, so it can't start a pinch afterwards.
            pinchPending_ = 0;
            return;
        case Gesture::TwoFingers: {
            Vec2 gap(kTwoFingerGap * 0.5f, 0);
            // A left press ends the two-finger drag, and returning below means that same press
            // starts no one-finger drag.
            if (rightReleased || leftPressed) {
                endGesture(TouchPhase::Ended);
            } else {
                finger(0, TouchPhase::Moved, cursor - gap);
                finger(1, TouchPhase::Moved, cursor + gap);
            }
            pinchPending_ = 0;
            return;
        }
        case Gesture::Pinch:
            if (pinchPending_ != 0) {
                // The floor keeps the fingers apart: ten notches down from 240 would give 0 and
                // yield 20 instead.
                pinchSpread_ = std::max(20.0f, pinchSpread_ + pinchPending_);
                pinchPending_ = 0;
                pinchIdleFrames_ = 0;
            } else if (++pinchIdleFrames_ >= kPinchEndFrames) {
                endGesture(TouchPhase::Ended);
                return;
            }
            // The centre was fixed when the pinch began, so moving the cursor doesn't drag it. On
            // idle frames the positions repeat and the fingers read as stationary.
            finger(0, TouchPhase::Moved, pinchCentre_ - Vec2(pinchSpread_ * 0.5f, 0));
            finger(1, TouchPhase::Moved, pinchCentre_ + Vec2(pinchSpread_ * 0.5f, 0));
            return;
        case Gesture::None:
            break;
    }
    if (leftPressed) {
        gesture_ = Gesture::OneFinger;
        finger(0, TouchPhase::Began, cursor);
        // A press and release in the same frame: the release comes next frame.
    } else if (rightPressed) {
        gesture_ = Gesture::TwoFingers;
        Vec2 gap(kTwoFingerGap * 0.5f, 0);
        finger(0, TouchPhase::Began, cursor - gap);
        finger(1, TouchPhase::Began, cursor + gap);
    } else if (pinchPending_ != 0 && !left_ && !right_) {
        // The fingers go down this frame and move from the next, so the
        // game sees the spacing change between two frames.
        gesture_ = Gesture::Pinch;
        pinchCentre_ = cursor;
        pinchSpread_ = kPinchStart;
        // pinchPending_ is left uncleared on purpose: the next frame adds it, so one notch up
        // moves each finger out by 12 pixels.
        pinchIdleFrames_ = 0;
        finger(0, TouchPhase::Began, pinchCentre_ - Vec2(pinchSpread_ * 0.5f, 0));
        finger(1, TouchPhase::Began, pinchCentre_ + Vec2(pinchSpread_ * 0.5f, 0));
    }
}

}  // namespace tumble
