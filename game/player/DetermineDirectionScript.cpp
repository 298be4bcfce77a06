/*
 * Undoes the rig's yaw on a swipe, then picks the grid direction of the longer axis.
 */
#include "game/player/DetermineDirectionScript.h"

#include "platform/scene/game_object.h"

#include <cmath>

namespace tumble {

Vec2 DetermineDirectionScript::RotateVector(Vec2 v, float angle) {
    float a = angle * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Direction DetermineDirectionScript::DirectionForYaw(float horizontal, float vertical, float yaw) {
    Vec2 n{horizontal, vertical};
    float len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len > 0) n /= len;
    // At yaw 90 this turns by 270: an upward swipe (0, 1) becomes (1, 0), which is Right.
    Vec2 r = RotateVector(n, 360.0f - yaw);
    if (std::abs(r.x) > std::abs(r.y)) return r.x > 0 ? Direction::Right : Direction::Left;
    // A swipe of zero length ends here as Back, so callers filter out short ones first.
    return r.y > 0 ? Direction::Forward : Direction::Back;
}

Direction DetermineDirectionScript::GetDirection(float horizontal, float vertical) const {
    return DirectionForYaw(horizontal, vertical, transform().eulerAngles().y);
}

}  // namespace tumble
