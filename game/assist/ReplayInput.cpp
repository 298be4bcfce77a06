/*
 * Merges two input sources key by key: the real one fills the whole state, then the script
 * overwrites the keys not reserved for the player.
 */
#include "game/assist/ReplayInput.h"

namespace tumble {

namespace {
bool StaysWithPlayer(Key k) {
    switch (k) {
        case Key::LeftArrow:
        case Key::RightArrow:
        case Key::UpArrow:
        case Key::DownArrow:
        case Key::Escape:
        case Key::F3:
        // the menus' own pad keys: the pause panel works during a replay
        case Key::PadA:
        case Key::PadB:
        case Key::PadLeftShoulder:
        case Key::PadRightShoulder:
        case Key::PadUp:
        case Key::PadDown:
        case Key::PadLeft:
        case Key::PadRight:
            return true;
        // A key not listed above belongs to the script whenever a real source is present.
        default:
            return false;
    }
}
}  // namespace

void ReplayInput::Poll(InputState& state) {
    if (!real) {
        scripted.Poll(state);
        return;
    }
    // Polled into a state of its own, so that only its keys, not its pointer, reach the result.
    InputState script;
    scripted.Poll(script);
    real->Poll(state);
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
        if (StaysWithPlayer(static_cast<Key>(i))) continue;
        state.down[i] = script.down[i];
        state.held[i] = script.held[i];
    }
    state.touches.clear();
}

}  // namespace tumble
