#pragma once
// A decoration that spins its object at a constant rate (degrees per second
// of game time, so it stands still while the game is paused), about its own
// up axis; positive is clockwise seen from above.

#include "platform/scene/behaviour.h"

namespace tumble {

class Rotate : public BehaviourOf<Rotate> {
public:
    float rotateSpeed = 0;

    void Update() override;
};

}  // namespace tumble
