#pragma once
// A spinner: turns a prism block's body (tagged "Prism Center") a quarter
// turn about the vertical when it enters, at once, and leaves it in the
// prism's resting pose (0, y, 90). Plain blocks and the player pass
// unturned. The prism's own history undoes the turn on rewind.

#include "platform/scene/behaviour.h"

namespace tumble {

class SpinnerScript : public BehaviourOf<SpinnerScript> {
public:
    bool isClockwise = false;  // seen from above

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tumble
