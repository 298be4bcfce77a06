#pragma once
// One physics step: gravity on non-kinematic bodies, then trigger events.
//
// Events: whenever two enabled colliders on active objects start or stop
// overlapping and at least one is a trigger, each side's behaviours on that
// collider's own object get OnTriggerEnter / OnTriggerExit with the other
// collider. All enters of a step come before all leaves, each list in the
// order of the pair's (lower id, higher id). A collider that is disabled,
// hidden or destroyed loses its overlaps without a leave; enabling it while
// it overlaps gives an enter. Sphere-sphere pairs are tested as spheres,
// every other pair by boxes.
//
// Broad phase: a uniform grid of two-unit cells over the colliders' world
// boxes (sorted cell entries, so a step costs about n log n plus the pairs
// that share a cell); boxes spanning many cells are tested against all.

#include "platform/core/math.h"
#include "platform/physics/collider.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tumble {

class Collider;
class RigidBody;
class GameObject;

struct TriggerEvent {
    Collider* self;
    Collider* other;
    bool enter;
};

class PhysicsWorld {
public:
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);

    // Moves bodies and returns the trigger events of this step, in order.
    // The caller dispatches them (behaviours may destroy objects meanwhile).
    std::vector<TriggerEvent> Step(float dt);

    // Pairs overlapping now, for tests and tools.
    size_t OverlapCount() const { return pairs_.size(); }
    size_t ColliderCount() const { return colliders_.size(); }

private:
    struct PairKey {
        uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const noexcept { return std::hash<uint64_t>{}(k.a * 0x9e3779b97f4a7c15ULL ^ k.b); }
    };
    struct Item {
        Collider* collider;
        Aabb box;
        bool trigger;
        bool sphere;
    };
    struct CellEntry {
        uint64_t key;
        uint32_t item;
    };

    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::unordered_set<PairKey, PairHash> pairs_;
    std::vector<Item> items_;
    std::vector<CellEntry> cells_;
    std::vector<uint32_t> big_;
    std::unordered_map<uint64_t, Collider*> byId_;
    uint64_t nextId_ = 1;
};

}  // namespace tumble
