#pragma once
// A body moved by the physics step: non-kinematic bodies with gravity on
// fall under the world gravity; kinematic ones move only when the game
// moves them. There are no contacts: the game snaps bodies itself and only
// needs trigger events.

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace tumble {

class RigidBody : public ComponentOf<RigidBody> {
public:
    RigidBody() { kind_ = Kind::RigidBody; }

    bool isKinematic = true;
    bool useGravity = false;
    Vec3 velocity{0, 0, 0};
    // Fastest speed gravity may build up, in units per second (0: no limit).
    // Kept low enough that a fall passes every tenth of a cell at 60 Hz.
    float maxSpeed = 0;
};

}  // namespace tumble
