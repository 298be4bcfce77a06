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
// Broad phase: a step compares each live collider's pose stamps up to the
// root, its centre and size with the last step's; only the colliders that
// moved, changed or came on get a new world box and are tested again, against
// the others in the two-unit grid cells they cover (boxes spanning many cells,
// against all). So a step costs about n small comparisons plus the moved
// colliders' neighbourhoods.

#include "platform/core/math.h"
#include "platform/physics/collider.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tumble {

class Collider;
class RigidBody;
class GameObject;
class Transform;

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

    // Every enabled collider on an active object of `layer` whose box, as its
    // object stands now (not as of the last step), overlaps `box`; in
    // registration order. For a question asked between steps, such as what
    // lies in the cell next to an object that has just arrived.
    void OverlapBox(const Aabb& box, int layer, std::vector<Collider*>& out) const;
    // The same over every layer.
    void OverlapBox(const Aabb& box, std::vector<Collider*>& out) const;

    // Pairs overlapping now, for tests and tools.
    size_t OverlapCount() const { return pairCount_; }
    // The colliders overlapping `c` as of the last step, in no set order;
    // none for a collider that was dark then or is not registered.
    std::vector<Collider*> OverlapsOf(const Collider& c) const;
    // The world box `c` had at the last step; false when it was dark then or
    // is not registered.
    bool LastBounds(const Collider& c, Aabb& out) const;
    size_t ColliderCount() const { return colliderCount_; }
    // The overlaps `c` starts at the next step count as standing ones: they
    // begin without an enter (their leaves come as usual). For a collider
    // turned back on where it stood before it went dark, so that what it
    // stands in does not feel it arrive a second time. Unregistered: nothing.
    void Hush(const Collider& c);

    // Moves the bodies as `steps` steps of `dt` would, looking for no
    // overlaps, where that provably starts or ends none: the box each live
    // collider on a moving body sweeps over those steps (with a margin)
    // meets no other live collider's box or sweep as they stand now.
    // Otherwise moves nothing and answers false. The next Step finds the
    // overlaps as they then stand, as it would have.
    bool DriftClear(float dt, int steps);

private:
    enum class Kind : uint8_t { Box, Sphere, Other };
    enum class Look { Dark, Same, Changed };
    // A transform on the way to the root and its pose stamp when the box was made.
    struct Pose {
        const Transform* transform;
        uint64_t stamp;
    };
    struct CellRef {
        uint64_t key;
        std::vector<uint32_t>* list;
    };
    // One registered collider; slots are reused after removal. What every
    // step reads comes first.
    struct Item {
        static constexpr size_t kNear = 4;  // poses kept in place; deeper ones in `far`
        Collider* collider = nullptr;
        bool used = false;
        bool live = false;     // enabled on an active object at the last step
        bool trigger = false;  // as of the last step
        bool gridded = false;  // in the grid cells below (or in big_)
        bool big = false;
        bool hushed = false;   // its overlaps found at the next step start without an enter
        Kind kind = Kind::Other;
        uint16_t depth = 0;   // poses held, the collider's own first
        Vec3 center{0, 0, 0};
        Vec3 shape{0, 0, 0};  // box size, or sphere radius in x
        std::array<Pose, kNear> near{};
        Aabb box;
        const GameObject* object = nullptr;
        std::vector<Pose> far;
        std::array<int, 6> cells{};      // x0 y0 z0 x1 y1 z1
        std::vector<CellRef> cellLists;  // those cells' lists in grid_
        std::vector<uint32_t> partners;  // slots overlapping this one

        const Pose& PoseAt(size_t k) const { return k < kNear ? near[k] : far[k - kNear]; }
        void SetPose(size_t k, const Pose& p) {
            if (k < kNear) {
                near[k] = p;
                return;
            }
            if (far.size() <= k - kNear) far.resize(k - kNear + 1);
            far[k - kNear] = p;
        }
    };
    struct Marks {
        uint64_t seen = 0, old = 0, fresh = 0;
    };
    // An object found this step as it stood at the last one, active, with
    // every pose up to the root unchanged; `depth` counts those objects.
    struct Sure {
        const GameObject* object = nullptr;
        size_t depth = 0;
    };
    struct Change {
        uint64_t a, b;         // ids, a < b
        uint32_t slotA, slotB;
    };

    // Dark: off or hidden. Changed: its box, its test or its liveness may
    // differ from the last step (the poses are then taken anew).
    Look LookAt(Item& it);
    void MoveBodies(float dt);
    void Darken(uint32_t slot);
    void Grid(uint32_t slot);
    void Ungrid(uint32_t slot);
    static bool Overlapping(const Item& a, const Item& b);
    void Rescan(uint32_t slot);

    std::vector<RigidBody*> bodies_;
    std::vector<Item> items_;
    std::vector<uint32_t> free_;
    std::unordered_map<const Collider*, uint32_t> slotOf_;
    using CellMap = std::unordered_map<uint64_t, std::vector<uint32_t>>;
    CellMap grid_;
    std::vector<CellMap::node_type> spareCells_;  // emptied cells, kept for reuse
    std::vector<uint32_t> big_;
    std::vector<Marks> marks_;
    std::vector<uint32_t> dirty_, fresh_, hushed_;
    std::vector<Change> enters_, leaves_;
    Sure sure_;
    uint64_t stamp_ = 0;
    size_t pairCount_ = 0;
    size_t colliderCount_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace tumble
