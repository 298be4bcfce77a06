#pragma once
// Turns a swipe on the screen into a grid direction as seen through the
// camera rig: the swipe is turned clockwise by the rig's yaw.

#include "game/player/Direction.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace tumble {

class DetermineDirectionScript : public BehaviourOf<DetermineDirectionScript> {
public:
    // Counter-clockwise by `angle` degrees, in 32-bit floats.
    static Vec2 RotateVector(Vec2 v, float angle);
    // Ties between the axes go to Forward / Back.
    Direction GetDirection(float horizontal, float vertical) const;
    static Direction DirectionForYaw(float horizontal, float vertical, float yaw);
};

}  // namespace tumble
