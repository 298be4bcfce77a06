/*
 * Turns each collider's local shape into a world axis-aligned box.
 */
#include "platform/physics/collider.h"

#include "platform/scene/game_object.h"

#include <cmath>

namespace tumble {

Aabb BoxCollider::WorldBounds() const {
    const Mat4& m = transform().localToWorld();
    Vec3 c = Vec3(m * glm::vec4(center, 1.0f));
    Vec3 h = size * 0.5f;
    // Extent of the turned box: |M| times the half size.
    Vec3 e{0, 0, 0};
    // Absolute values keep terms from cancelling: a cube of size 2 turned 45 degrees about y gets
    // an x half extent near 1.41.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * h[col];
    return {c - e, c + e};
}

Aabb SphereCollider::WorldBounds() const {
    const Mat4& m = transform().localToWorld();
    Vec3 c = Vec3(m * glm::vec4(center, 1.0f));
    Vec3 s = transform().lossyScale();
    // Scale (1, -3, 2) with radius 0.5 gives 1.5.
    float r = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return {c - Vec3(r), c + Vec3(r)};
}

}  // namespace tumble
