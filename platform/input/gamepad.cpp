#include "platform/input/gamepad.h"

#include <algorithm>
#include <cmath>

namespace tumble {

namespace {

// A push counts past 0.5 and lasts until the stick falls back to 0.3, so a stick trembling around
// one threshold does not flicker between pressed and released.
constexpr float kPressTilt = 0.5f;
constexpr float kReleaseTilt = 0.3f;
constexpr float kDeadZone = 0.2f;

void Hold(KeySet& keys, Key k) {
    // Key::Count stands for no key and would index one past the end.
    if (k != Key::Count) keys[static_cast<size_t>(k)] = true;
}

Vec2 DirectionOf(Key k) {
    switch (k) {
        case Key::W: return {0, 1};
        case Key::S: return {0, -1};
        case Key::A: return {-1, 0};
        case Key::D: return {1, 0};
        default: return {0, 0};
    }
}

// The left stick's key: the one it held, while it still leans that way
// past the let-go tilt and more than sideways; else the axis it leans most,
// past the press tilt.
Key StickMove(Vec2 stick, Key before) {
    Vec2 dir = DirectionOf(before);
    if (dir != Vec2(0, 0)) {
        float along = glm::dot(stick, dir);
        float across = std::abs(glm::dot(stick, Vec2(dir.y, -dir.x)));
        // With D held, a stick at (0.4, 0.35) keeps D, as 0.4 is above 0.3 and not less than 0.35.
        // With no key held before, the same stick gives none.
        if (along > kReleaseTilt && along >= across) return before;
    }
    if (std::abs(stick.x) >= std::abs(stick.y)) {
        if (stick.x > kPressTilt) return Key::D;
        if (stick.x < -kPressTilt) return Key::A;
    } else {
        if (stick.y > kPressTilt) return Key::W;
        if (stick.y < -kPressTilt) return Key::S;
    }
    return Key::Count;
}

// 0 inside the dead zone, rising to 1 at full tilt.
float PastDeadZone(float v) {
    float a = std::abs(v);
    if (a <= kDeadZone) return 0;
    // The range past the dead zone is stretched to start from 0, so movement sets in smoothly: 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5.
    return std::copysign(std::min((a - kDeadZone) / (1 - kDeadZone), 1.0f), v);
}

}  // namespace

GamepadState CombineGamepads(const std::vector<GamepadState>& pads) {
    GamepadState out;
    for (const GamepadState& p : pads) {
        if (!p.connected) continue;
        out.connected = true;
        // A button missing from this list would be lost in merging, even with a single pad.
        for (auto button : {&GamepadState::a, &GamepadState::b, &GamepadState::x, &GamepadState::y, &GamepadState::leftBumper,
                            &GamepadState::rightBumper, &GamepadState::back, &GamepadState::start, &GamepadState::dpadUp,
                            &GamepadState::dpadDown, &GamepadState::dpadLeft, &GamepadState::dpadRight})
            out.*button = out.*button || p.*button;
        // The stick pushed furthest wins whole; sticks are not added together, and a tie keeps the
        // earlier pad's.
        if (glm::length(p.leftStick) > glm::length(out.leftStick)) out.leftStick = p.leftStick;
        if (glm::length(p.rightStick) > glm::length(out.rightStick)) out.rightStick = p.rightStick;
    }
    return out;
}

GamepadControls ReadGamepad(const GamepadState& pad, const GamepadControls& before) {
    GamepadControls c;
    // A lost pad yields empty controls, which releases its keys and clears the remembered stick
    // directions.
    if (!pad.connected) return c;
    c.stickMove = StickMove(pad.leftStick, before.stickMove);
    Hold(c.held, c.stickMove);
    if (pad.dpadUp) Hold(c.held, Key::W);
    if (pad.dpadDown) Hold(c.held, Key::S);
    if (pad.dpadLeft) Hold(c.held, Key::A);
    if (pad.dpadRight) Hold(c.held, Key::D);
    // The same pushes for menus.
    if (c.held[static_cast<size_t>(Key::W)]) Hold(c.held, Key::PadUp);
    if (c.held[static_cast<size_t>(Key::S)]) Hold(c.held, Key::PadDown);
    if (c.held[static_cast<size_t>(Key::A)]) Hold(c.held, Key::PadLeft);
    if (c.held[static_cast<size_t>(Key::D)]) Hold(c.held, Key::PadRight);
    if (pad.a) Hold(c.held, Key::PadA);
    if (pad.b) Hold(c.held, Key::PadB);
    if (pad.leftBumper) Hold(c.held, Key::PadLeftShoulder);
    if (pad.rightBumper) Hold(c.held, Key::PadRightShoulder);
    if (pad.b) Hold(c.held, Key::Z);
    if (pad.y) Hold(c.held, Key::Y);
    if (pad.x) Hold(c.held, Key::R);
    if (pad.start) Hold(c.held, Key::Escape);

    Vec2 r = pad.rightStick;
    // The right stick does one thing at a time, turning or zooming, whichever axis it leans on
    // more; a tie turns.
    bool sideways = std::abs(r.x) >= std::abs(r.y);
    float rx = sideways ? r.x : 0;
    // The lower threshold applies only while the stick leans the way it was already turning. After
    // a right turn, 0.4 still counts as right, but -0.4 has to pass 0.5 and gives 0.
    float hold = before.stickTurn != 0 && rx * static_cast<float>(before.stickTurn) > kReleaseTilt ? kReleaseTilt : kPressTilt;
    c.stickTurn = rx > hold ? 1 : rx < -hold ? -1 : 0;
    // One shoulder alone turns at full speed and overrides the stick; both together cancel out and
    // leave the turn to the stick.
    if (pad.leftBumper != pad.rightBumper) {
        c.turn = pad.leftBumper ? 1.0f : -1.0f;
    } else {
        c.turn = -PastDeadZone(rx);
    }
    if (pad.leftBumper || c.stickTurn < 0) Hold(c.held, Key::LeftArrow);
    if (pad.rightBumper || c.stickTurn > 0) Hold(c.held, Key::RightArrow);
    c.zoom = sideways ? 0.0f : PastDeadZone(r.y);
    return c;
}

void GamepadInput::Apply(const GamepadState& pad, Vec2 centre, InputState& state) {
    GamepadControls now = ReadGamepad(pad, before_);
    bool used = now.turn != 0 || now.zoom != 0;
    for (size_t k = 0; k < now.held.size(); ++k) {
        if (!now.held[k]) continue;
        state.held[k] = true;
        // Only a key not held in the previous frame counts as newly pressed, so before_ must not
        // be updated until this loop is done.
        if (!before_.held[k]) state.down[k] = true;
        used = true;
    }
    before_ = now;
    if (used) state.device = InputDevice::Gamepad;

    constexpr int kIds[2] = {8, 9};  // apart from the mouse's fingers
    bool wanted = now.turn != 0 || now.zoom != 0;
    // Real touches take precedence; once they are gone, the pad's fingers begin afresh around the
    // centre.
    if (!state.touches.empty()) {
        fingers_ = false;
        return;
    }
    auto emit = [&](TouchPhase phase, const Vec2 (&to)[2]) {
        for (int i = 0; i < 2; ++i) {
            // The step is taken before at_ is overwritten below. For the final phase the caller
            // passes at_ itself, so that step is zero.
            Vec2 delta = phase == TouchPhase::Began ? Vec2(0) : to[i] - at_[i];
            TouchPhase p = phase == TouchPhase::Moved && delta == Vec2(0) ? TouchPhase::Stationary : phase;
            state.touches.push_back({kIds[i], p, to[i], delta});
            at_[i] = to[i];
        }
    };
    if (wanted && !fingers_) {
        fingers_ = true;
        Vec2 half(kStartSpread * 0.5f, 0);
        emit(TouchPhase::Began, {centre - half, centre + half});
    } else if (wanted) {
        float spread = at_[1].x - at_[0].x;
        // Only the growth left after the minimum spread is applied, split evenly between the
        // fingers, so zooming out stops at kMinSpread without shifting their midpoint.
        float grow = std::max(kMinSpread, spread + now.zoom * kZoomPixels) - spread;
        Vec2 slide(now.turn * kTurnPixels, 0), half(grow * 0.5f, 0);
        emit(TouchPhase::Moved, {at_[0] + slide - half, at_[1] + slide + half});
    } else if (fingers_) {
        fingers_ = false;
        emit(TouchPhase::Ended, at_);
    }
}

}  // namespace tumble
