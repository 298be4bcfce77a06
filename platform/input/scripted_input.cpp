/*
 * Plays back a queue of prepared frames, one per Poll. The queueing calls count their offsets from
 * the front of that queue, so an offset means something different after each poll. The pad's state
 * lives outside the queue and is applied last, once the frame's keys and touches are in place.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace tumble {

void ScriptedInput::Poll(InputState& state) {
    state.down.fill(false);
    state.held.fill(false);
    state.touches.clear();
    state.pointerDown = state.pointerUp = false;
    state.pointerHeld = false;
    // An empty queue still runs the pad, so a button left held or a stick left leaning keeps
    // acting.
    if (frames_.empty()) {
        padInput_.Apply(pad_, kPadCentre, state);
        return;
    }
    Frame f = std::move(frames_.front());
    frames_.pop_front();
    for (Key k : f.keys) {
        state.down[static_cast<size_t>(k)] = true;
        state.held[static_cast<size_t>(k)] = true;
    }
    for (Key k : f.held) state.held[static_cast<size_t>(k)] = true;
    state.touches = std::move(f.touches);
    if (!state.touches.empty()) {
        const Touch& t = state.touches.front();
        state.pointer = t.position;
        state.pointerDown = t.phase == TouchPhase::Began;
        state.pointerUp = t.phase == TouchPhase::Ended;
        state.pointerHeld = !state.pointerUp && t.phase != TouchPhase::Canceled;
    }
    if (f.pad) pad_ = *f.pad;
    padInput_.Apply(pad_, kPadCentre, state);
}

void ScriptedInput::SetPad(GamepadState pad, size_t offset) {
    pad.connected = true;
    At(offset).pad = pad;
}

void ScriptedInput::PressPad(GamepadState pressed, size_t offset) {
    SetPad(pressed, offset);
    // The release replaces a pad already queued for that frame.
    SetPad(GamepadState{}, offset + 1);
}

ScriptedInput::Frame& ScriptedInput::At(size_t offset) {
    while (frames_.size() <= offset) frames_.emplace_back();
    return frames_[offset];
}

void ScriptedInput::Swipe(Vec2 from, Vec2 to, size_t frames) {
    frames = std::max<size_t>(frames, 1);
    At(0).touches.push_back({0, TouchPhase::Began, from, {0, 0}});
    Vec2 prev = from;
    for (size_t i = 1; i < frames; ++i) {
        // With frames = 4 the moves reach 1/4, 2/4 and 3/4 of the way, and the end at `to` falls
        // on offset 4.
        Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        At(i).touches.push_back({0, TouchPhase::Moved, p, p - prev});
        prev = p;
    }
    At(frames).touches.push_back({0, TouchPhase::Ended, to, to - prev});
}

void ScriptedInput::TwoFingers(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1, size_t frames) {
    frames = std::max<size_t>(frames, 2);
    At(0).touches = {{0, TouchPhase::Began, a0, {0, 0}}, {1, TouchPhase::Began, b0, {0, 0}}};
    Vec2 pa = a0, pb = b0;
    for (size_t i = 1; i < frames; ++i) {
        // The minimum of 2 keeps this divisor above zero. With frames = 3, t is 0.5 then 1, so the
        // fingers arrive one frame before they lift.
        float t = static_cast<float>(i) / static_cast<float>(frames - 1);
        Vec2 a = a0 + (a1 - a0) * t, b = b0 + (b1 - b0) * t;
        At(i).touches = {{0, TouchPhase::Moved, a, a - pa}, {1, TouchPhase::Moved, b, b - pb}};
        pa = a;
        pb = b;
    }
    At(frames).touches = {{0, TouchPhase::Ended, pa, {0, 0}}, {1, TouchPhase::Ended, pb, {0, 0}}};
}

}  // namespace tumble
