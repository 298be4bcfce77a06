/*
 * Collects page events as they arrive and turns them into one InputState per Poll. Touches, mouse
 * drags and the wheel's pinch all go through Start, Move and End into the one list touches_, so
 * the game sees fingers whatever the device. Poll advances the pinch, copies the keys, hands out
 * one phase per finger and drops the finished ones, then takes the pointer from the first touch.
 * The gamepad is applied last, because it gives way to touches already in the frame.
 */
#include "platform/input/browser_input.h"

#include <algorithm>
#include <utility>

namespace tumble {

namespace {
// Half the gap between the two fingers of a right-button drag.
constexpr float kPanHalfGap = 40.0f;
// The wheel's pinch: fingers start this far apart and each wheel pixel
// narrows the gap by kPinchPerWheelPixel (a notch of 100 pixels is a short pinch).
constexpr float kPinchStartSpacing = 400.0f;
constexpr float kPinchPerWheelPixel = 0.5f;
// Starting from 400 pixels, 720 wheel pixels in one direction bring the fingers to the lower
// limit: 400 - 720 * 0.5 = 40.
constexpr float kPinchMinSpacing = 40.0f, kPinchMaxSpacing = 4000.0f;
}  // namespace

// These codes name the key's place on the keyboard, not the letter it types, so the movement keys
// keep their positions on other layouts.
std::optional<Key> BrowserInput::KeyFromCode(const std::string& code) {
    static const std::pair<const char*, Key> kCodes[] = {
        {"KeyW", Key::W},           {"KeyA", Key::A},
        {"KeyS", Key::S},           {"KeyD", Key::D},
        {"KeyR", Key::R},           {"Space", Key::Space},
        {"KeyF", Key::F},           {"ArrowLeft", Key::LeftArrow},
        {"ArrowRight", Key::RightArrow}, {"ArrowUp", Key::UpArrow},
        {"ArrowDown", Key::DownArrow},   {"KeyZ", Key::Z},
        {"KeyY", Key::Y},           {"KeyK", Key::K},
        {"KeyL", Key::L},           {"KeyH", Key::H},
        {"Backspace", Key::Backspace},   {"Escape", Key::Escape},
        {"Enter", Key::Enter},      {"NumpadEnter", Key::Enter},
        {"F3", Key::F3},            {"ShiftLeft", Key::LeftShift},
        {"KeyV", Key::V},
    };
    for (const auto& [name, key] : kCodes)
        if (code == name) return key;
    return std::nullopt;
}

GamepadState BrowserInput::GamepadFromStandard(const std::vector<float>& buttons, const std::vector<float>& axes) {
    auto down = [&](size_t i) { return i < buttons.size() && buttons[i] > 0.5f; };
    // A missing axis reads as centred, and values slightly beyond full tilt are cut to 1.
    auto axis = [&](size_t i) { return i < axes.size() ? std::clamp(axes[i], -1.0f, 1.0f) : 0.0f; };
    GamepadState p;
    p.connected = true;
    p.a = down(0);
    p.b = down(1);
    p.x = down(2);
    p.y = down(3);
    p.leftBumper = down(4);
    p.rightBumper = down(5);
    p.back = down(8);
    p.start = down(9);
    p.dpadUp = down(12);
    p.dpadDown = down(13);
    p.dpadLeft = down(14);
    p.dpadRight = down(15);
    // The browser's y grows downwards, so it is negated: a stick pushed fully up arrives as -1 and
    // is stored as 1.
    p.leftStick = {axis(0), -axis(1)};
    p.rightStick = {axis(2), -axis(3)};
    return p;
}

void BrowserInput::SetGamepads(const std::vector<GamepadState>& pads, Vec2 centre) {
    pad_ = CombineGamepads(pads);
    padCentre_ = centre;
}

// Ended touches are skipped, so an identifier the browser uses again starts a new touch while the
// old one still waits to report its end. The pointer holds only until touches_ next grows or
// shrinks.
BrowserInput::Tracked* BrowserInput::Find(long id) {
    for (Tracked& t : touches_)
        if (t.id == id && !t.ended) return &t;
    return nullptr;
}

void BrowserInput::Start(long id, Vec2 gamePosition) {
    if (Find(id)) return;  // a repeated start for a finger already down
    int finger = 0;
    // Touches that have ended but are not yet reported still keep their number, so one frame never
    // carries the same finger id twice. With 0 and 2 taken, the new touch gets 1.
    while (std::any_of(touches_.begin(), touches_.end(), [&](const Tracked& t) { return t.fingerId == finger; }))
        ++finger;
    Tracked t;
    t.id = id;
    t.fingerId = finger;
    t.start = t.position = t.reported = gamePosition;
    touches_.push_back(t);
}

// Several moves between two polls leave just the last position, which Poll reports as a single
// step.
void BrowserInput::Move(long id, Vec2 gamePosition) {
    if (Tracked* t = Find(id)) t->position = gamePosition;
}

void BrowserInput::End(long id, Vec2 gamePosition, bool canceled) {
    Tracked* t = Find(id);
    if (!t) return;
    if (canceled && !t->began) {
        // Never seen by the game: it simply did not happen.
        touches_.erase(touches_.begin() + (t - touches_.data()));
        return;
    }
    // A cancelled touch keeps its last position, since TouchCancel has none to give and passes {0,
    // 0}.
    if (!canceled) t->position = gamePosition;
    t->ended = true;
    t->canceled = canceled;
}

void BrowserInput::TouchStart(long id, Vec2 position) {
    device_ = InputDevice::Touch;
    Start(id, ToGame(position));
}
void BrowserInput::TouchMove(long id, Vec2 position) { Move(id, ToGame(position)); }
void BrowserInput::TouchEnd(long id, Vec2 position) { End(id, ToGame(position), false); }
void BrowserInput::TouchCancel(long id) { End(id, {0, 0}, true); }

void BrowserInput::MouseDown(int button, Vec2 position) {
    device_ = InputDevice::KeysAndMouse;
    mouse_ = ToGame(position);
    // The flag makes a repeated press do nothing until the button is released or the page loses
    // focus.
    if (button == 0 && !leftDown_) {
        leftDown_ = true;
        Start(kLeftFinger, mouse_);
    } else if (button == 2 && !rightDown_) {
        rightDown_ = true;
        // With the pointer at (300, 200) the fingers land at (260, 200) and (340, 200).
        Start(kPanFingerA, mouse_ - Vec2{kPanHalfGap, 0});
        Start(kPanFingerB, mouse_ + Vec2{kPanHalfGap, 0});
    }
}

// The position is recorded with no button down too, for the pointer and the centre of a pinch.
// Moving the mouse alone does not change the active device.
void BrowserInput::MouseMove(Vec2 position) {
    mouse_ = ToGame(position);
    if (leftDown_) Move(kLeftFinger, mouse_);
    if (rightDown_) {
        Move(kPanFingerA, mouse_ - Vec2{kPanHalfGap, 0});
        Move(kPanFingerB, mouse_ + Vec2{kPanHalfGap, 0});
    }
}

void BrowserInput::MouseUp(int button, Vec2 position) {
    mouse_ = ToGame(position);
    if (button == 0 && leftDown_) {
        leftDown_ = false;
        End(kLeftFinger, mouse_, false);
    } else if (button == 2 && rightDown_) {
        rightDown_ = false;
        End(kPanFingerA, mouse_ - Vec2{kPanHalfGap, 0}, false);
        End(kPanFingerB, mouse_ + Vec2{kPanHalfGap, 0}, false);
    }
}

void BrowserInput::Wheel(float deltaY) {
    device_ = InputDevice::KeysAndMouse;
    wheelPending_ += deltaY;
}

// Runs at the start of Poll, so the touches it changes go out in the same frame. A single step of
// 100 takes three frames: the fingers begin 400 apart, move to 350 apart, then lift.
void BrowserInput::StepPinch() {
    if (wheelPending_ != 0) {
        if (!pinching_) {
            pinching_ = true;
            pinchSpacing_ = kPinchStartSpacing;
            // The fingers start at the full spacing before the wheel movement is applied, because
            // Poll reports the start position first; the narrowing then shows as a move in the
            // next frame.
            Start(kPinchFingerA, mouse_ - Vec2{pinchSpacing_ / 2, 0});
            Start(kPinchFingerB, mouse_ + Vec2{pinchSpacing_ / 2, 0});
        }
        // Away from the user zooms out, as pinching the fingers together does.
        pinchSpacing_ = std::clamp(pinchSpacing_ - wheelPending_ * kPinchPerWheelPixel, kPinchMinSpacing, kPinchMaxSpacing);
        wheelPending_ = 0;
        Move(kPinchFingerA, mouse_ - Vec2{pinchSpacing_ / 2, 0});
        Move(kPinchFingerB, mouse_ + Vec2{pinchSpacing_ / 2, 0});
        return;
    }
    if (!pinching_) return;
    // The wheel has stopped: lift the fingers once their last move is out.
    auto settled = [](const Tracked* t) { return !t || (t->began && t->reported == t->position); };
    Tracked* a = Find(kPinchFingerA);
    Tracked* b = Find(kPinchFingerB);
    // Both fingers lift in the same frame, so the game is not left with a one-finger drag.
    if (!settled(a) || !settled(b)) return;
    if (a) End(kPinchFingerA, a->position, false);
    if (b) End(kPinchFingerB, b->position, false);
    pinching_ = false;
}

void BrowserInput::KeyDown(Key key) {
    device_ = InputDevice::KeysAndMouse;
    auto k = static_cast<size_t>(key);
    // Browsers repeat key-down events while a key is held; only the first one counts as a press.
    if (!held_[k]) pressed_[k] = true;
    held_[k] = true;
}

void BrowserInput::KeyUp(Key key) { held_[static_cast<size_t>(key)] = false; }

void BrowserInput::Blur() {
    held_.fill(false);
    // Touches the game has seen stay in the list so that the next Poll can report them cancelled;
    // the others are removed below without a trace.
    for (Tracked& t : touches_) {
        if (t.ended) continue;
        t.ended = t.canceled = true;
    }
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Tracked& t) { return t.canceled && !t.began; }),
                   touches_.end());
    leftDown_ = rightDown_ = pinching_ = false;
    wheelPending_ = 0;
    pad_ = {};
}

void BrowserInput::Poll(InputState& state) {
    StepPinch();
    for (size_t k = 0; k < held_.size(); ++k) {
        state.down[k] = pressed_[k];
        // A key pressed and released between polls counts as held for this frame, so down never
        // appears without held.
        state.held[k] = held_[k] || pressed_[k];
    }
    pressed_.fill(false);

    state.touches.clear();
    std::vector<Tracked> kept;
    kept.reserve(touches_.size());
    for (Tracked& t : touches_) {
        Touch out;
        out.fingerId = t.fingerId;
        // A tap that started and ended between two polls takes this branch first and stays in the
        // list; the next poll reports its end.
        if (!t.began) {
            // A touch is seen beginning where it began, whatever happened since.
            out.phase = TouchPhase::Began;
            out.position = t.start;
            t.reported = t.start;
            t.began = true;
            kept.push_back(t);
        } else if (t.ended) {
            out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // A cancelled touch ends where the game last saw it, so its final step is zero.
            out.position = t.canceled ? t.reported : t.position;
            out.deltaPosition = out.position - t.reported;
        } else {
            out.position = t.position;
            out.deltaPosition = t.position - t.reported;
            out.phase = out.deltaPosition == Vec2{0, 0} ? TouchPhase::Stationary : TouchPhase::Moved;
            t.reported = t.position;
            kept.push_back(t);
        }
        state.touches.push_back(out);
    }
    touches_ = std::move(kept);

    if (!state.touches.empty()) {
        const Touch& t = state.touches.front();
        state.pointer = t.position;
        state.pointerDown = t.phase == TouchPhase::Began;
        state.pointerUp = t.phase == TouchPhase::Ended;
        // A cancelled touch is neither up nor held, so the pointer lets go without reporting a
        // release.
        state.pointerHeld = !state.pointerUp && t.phase != TouchPhase::Canceled;
    } else {
        state.pointer = mouse_;
        state.pointerDown = state.pointerUp = state.pointerHeld = false;
    }
    state.device = device_;
    // This follows the pointer choice, so the pad's camera fingers never move the pointer. The
    // device is read back afterwards so that a switch to the gamepad lasts until other input
    // changes it.
    padInput_.Apply(pad_, padCentre_, state);
    device_ = state.device;
}

}  // namespace tumble
