#pragma once
// A block's break-up when it leaves the board or lands on something.

#include "platform/scene/behaviour.h"

namespace tumble {

class DisintegrationScript : public BehaviourOf<DisintegrationScript> {
public:
    bool destroyOnObstructedLanding = false;
    bool doneDisintegrating = true;
};

}  // namespace tumble
