#pragma once
// The input of a replay: its game keys come from a script, so the player
// cannot play into it. With a real source beside it (a replay shown at
// normal speed) the pointer, and with it the interface, stays the
// player's, as do the camera keys; touches are dropped, since a swipe
// would move the cube. Without one, everything comes from the script.

#include "platform/input/scripted_input.h"

namespace tumble {

class ReplayInput : public InputSource {
public:
    InputSource* real = nullptr;
    ScriptedInput scripted;

    void Poll(InputState& state) override;
};

}  // namespace tumble
