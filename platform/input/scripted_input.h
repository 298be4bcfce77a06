#pragma once
// Input given by tests, replays and the solver: per-frame key presses and
// touches queued ahead of time. Each Queue* call adds to the next frame that
// has not been polled yet unless a frame offset says otherwise. Keys pressed
// by script are down for that one frame and held for that frame only. A
// gamepad set by script stays as set until set again, and reaches each
// frame as a real pad does (GamepadInput, its fingers about kPadCentre).

#include "platform/input/gamepad.h"
#include "platform/input/input.h"

#include <deque>
#include <optional>
#include <vector>

namespace tumble {

class ScriptedInput : public InputSource {
public:
    struct Frame {
        std::vector<Key> keys;
        std::vector<Touch> touches;
        std::vector<Key> held;  // held without a press (arrow keys)
        std::optional<GamepadState> pad;  // the pad from this frame on
    };

    static constexpr Vec2 kPadCentre{360, 640};

    void Poll(InputState& state) override;

    // Adds to the frame `offset` frames after the next one (0 = next).
    Frame& At(size_t offset);
    void PressKey(Key k, size_t offset = 0) { At(offset).keys.push_back(k); }
    void HoldKey(Key k, size_t offset = 0) { At(offset).held.push_back(k); }
    // A connected pad as `pad` is (its `connected` is set) from that frame on.
    void SetPad(GamepadState pad, size_t offset = 0);
    // A connected pad as `pressed` for that one frame, let go on the next.
    void PressPad(GamepadState pressed, size_t offset = 0);
    // A one-finger swipe: begins on the next frame, ends `frames` later.
    void Swipe(Vec2 from, Vec2 to, size_t frames = 1);
    // Two fingers moving from (a0, b0) to (a1, b1) over `frames` frames.
    void TwoFingers(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1, size_t frames = 2);
    bool Idle() const { return frames_.empty(); }
    size_t Pending() const { return frames_.size(); }

private:
    std::deque<Frame> frames_;
    GamepadState pad_;
    GamepadInput padInput_;
};

}  // namespace tumble
