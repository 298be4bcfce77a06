#pragma once
// Box and sphere colliders. A box is given by centre and size in its
// object's frame; a turned or scaled object uses the axis-aligned box around
// its turned extent. Two enabled colliders on active objects overlap when
// their world boxes overlap by more than touching faces; when one of them
// is a trigger, both sides get trigger events (see PhysicsWorld).

#include "platform/core/math.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace tumble {

struct Aabb {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    bool Overlaps(const Aabb& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
               o.min.z < max.z;
    }
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};

    virtual Aabb WorldBounds() const = 0;
    // Stable order key for deterministic events; assigned when attached to a world.
    uint64_t physicsId = 0;

protected:
    Collider() : Component(Kind::Collider) {}
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vec3 size{1, 1, 1};
    Aabb WorldBounds() const override;
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    Aabb WorldBounds() const override;
};

}  // namespace tumble
