#include "platform/physics/physics_world.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tumble {

namespace {

// Grid cells of two units: most colliders of the game are a cell or less.
constexpr float kCell = 2.0f;
// A box over more cells than this is tested against every collider instead.
constexpr long kMaxCells = 27;

// floor(v / kCell), without the library's floor: the clamp keeps the quotient
// well inside an int, where truncation and one step down are exact.
int CellOf(float v) {
    float q = std::clamp(v, -1e6f, 1e6f) / kCell;
    int i = static_cast<int>(q);
    return q < static_cast<float>(i) ? i - 1 : i;
}
uint64_t CellKey(int x, int y, int z) {
    auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + (1 << 20))) & 0x1FFFFF; };
    return u(x) << 42 | u(y) << 21 | u(z);
}

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// Bit for bit: the inputs of a box are unchanged (a NaN stays itself).
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameBox(const Aabb& a, const Aabb& b) { return Same(a.min, b.min) && Same(a.max, b.max); }

bool SpheresOverlap(const Aabb& ba, const Aabb& bb) {
    Vec3 ca = (ba.min + ba.max) * 0.5f, cb = (bb.min + bb.max) * 0.5f;
    float ra = (ba.max.x - ba.min.x) * 0.5f, rb = (bb.max.x - bb.min.x) * 0.5f;
    Vec3 d = ca - cb;
    float r = ra + rb;
    return glm::dot(d, d) < r * r;
}

void EraseOne(std::vector<uint32_t>& v, uint32_t x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}

}  // namespace

void PhysicsWorld::AddCollider(Collider* c) {
    if (slotOf_.count(c)) RemoveCollider(c);
    c->physicsId = nextId_++;
    uint32_t s;
    if (!free_.empty()) {
        s = free_.back();
        free_.pop_back();
        items_[s] = Item{};
    } else {
        s = static_cast<uint32_t>(items_.size());
        items_.emplace_back();
    }
    Item& it = items_[s];
    it.collider = c;
    it.object = &c->gameObject();
    it.used = true;
    if (dynamic_cast<BoxCollider*>(c))
        it.kind = Kind::Box;
    else if (dynamic_cast<SphereCollider*>(c))
        it.kind = Kind::Sphere;
    else
        it.kind = Kind::Other;
    slotOf_[c] = s;
    ++colliderCount_;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto found = slotOf_.find(c);
    if (found == slotOf_.end()) return;
    uint32_t s = found->second;
    slotOf_.erase(found);
    Darken(s);
    items_[s] = Item{};
    free_.push_back(s);
    --colliderCount_;
}

void PhysicsWorld::AddBody(RigidBody* b) { bodies_.push_back(b); }

void PhysicsWorld::RemoveBody(RigidBody* b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end()); }

PhysicsWorld::Look PhysicsWorld::LookAt(Item& it) {
    const Collider& c = *it.collider;
    if (!c.enabled) return Look::Dark;
    Vec3 shape{0, 0, 0};
    if (it.kind == Kind::Box)
        shape = static_cast<const BoxCollider&>(c).size;
    else if (it.kind == Kind::Sphere)
        shape.x = static_cast<const SphereCollider&>(c).radius;
    // A collider of another kind has its box worked out every step.
    bool changed = !it.live || it.kind == Kind::Other || c.isTrigger != it.trigger || !Same(c.center, it.center) ||
                   !Same(shape, it.shape);
    it.center = c.center;
    it.shape = shape;
    // The world box follows from the local poses up to the root; the
    // collider is live when every object on the way is active.
    // A live collider's poses are those of the last step, so where it has
    // the ancestor that an earlier collider of this step found unchanged
    // and active up to the root, the rest of its chain is unchanged too.
    bool samePoses = true, sameAbove = it.live;
    size_t depth = 0;
    for (const GameObject* o = it.object; o; o = o->parentObject(), ++depth) {
        const Transform* t = &o->transform();
        if (it.live && o == sure_.object && depth < it.depth && it.PoseAt(depth).transform == t) {
            depth += sure_.depth;
            break;
        }
        if (!o->activeSelf()) return Look::Dark;
        if (depth < it.depth) {
            const Pose& p = it.PoseAt(depth);
            if (p.transform == t && p.stamp == t->poseStamp()) continue;
        }
        samePoses = false;
        if (depth > 0) sameAbove = false;
        it.SetPose(depth, {t, t->poseStamp()});
    }
    if (depth != it.depth) samePoses = sameAbove = false;
    it.depth = static_cast<uint16_t>(depth);
    if (sameAbove && depth > 1) sure_ = {it.object->parentObject(), depth - 1};
    return changed || !samePoses ? Look::Changed : Look::Same;
}

void PhysicsWorld::Darken(uint32_t s) {
    Item& it = items_[s];
    for (uint32_t p : it.partners) EraseOne(items_[p].partners, s);
    pairCount_ -= it.partners.size();
    it.partners.clear();
    Ungrid(s);
    it.live = false;
    it.depth = 0;
}

void PhysicsWorld::Grid(uint32_t s) {
    Item& it = items_[s];
    const Aabb& b = it.box;
    int x0 = CellOf(b.min.x), x1 = CellOf(b.max.x), y0 = CellOf(b.min.y), y1 = CellOf(b.max.y), z0 = CellOf(b.min.z),
        z1 = CellOf(b.max.z);
    long span = static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1);
    bool big = !Finite(b) || span > kMaxCells || span <= 0;
    if (it.gridded && !big && !it.big && it.cells[0] == x0 && it.cells[1] == y0 && it.cells[2] == z0 &&
        it.cells[3] == x1 && it.cells[4] == y1 && it.cells[5] == z1)
        return;
    Ungrid(s);
    it.gridded = true;
    it.big = big;
    if (big) {
        big_.push_back(s);
        return;
    }
    it.cells = {x0, y0, z0, x1, y1, z1};
    // The map's nodes stay put, so the cell lists can be held by address.
    // An empty one leaves the map, so that cells passed through once are
    // not kept, but its node waits for the next new cell: a falling body
    // enters a cell every few steps.
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z) {
                uint64_t key = CellKey(x, y, z);
                auto cell = grid_.find(key);
                if (cell == grid_.end() && !spareCells_.empty()) {
                    auto node = std::move(spareCells_.back());
                    spareCells_.pop_back();
                    node.key() = key;
                    cell = grid_.insert(std::move(node)).position;
                } else if (cell == grid_.end()) {
                    cell = grid_.emplace(key, std::vector<uint32_t>{}).first;
                }
                cell->second.push_back(s);
                it.cellLists.push_back({key, &cell->second});
            }
}

void PhysicsWorld::Ungrid(uint32_t s) {
    Item& it = items_[s];
    if (!it.gridded) return;
    it.gridded = false;
    if (it.big) {
        EraseOne(big_, s);
        return;
    }
    for (const CellRef& cell : it.cellLists) {
        EraseOne(*cell.list, s);
        if (cell.list->empty()) spareCells_.push_back(grid_.extract(cell.key));
    }
    it.cellLists.clear();
}

inline bool PhysicsWorld::Overlapping(const Item& a, const Item& b) {
    if (!a.trigger && !b.trigger) return false;
    if (a.object == b.object) return false;
    if (!a.box.Overlaps(b.box)) return false;
    return !(a.kind == Kind::Sphere && b.kind == Kind::Sphere) || SpheresOverlap(a.box, b.box);
}

void PhysicsWorld::Rescan(uint32_t s) {
    Item& it = items_[s];
    ++stamp_;
    for (uint32_t p : it.partners) marks_[p].old = stamp_;
    fresh_.clear();
    auto consider = [&](uint32_t j) {
        if (j == s || marks_[j].seen == stamp_) return;
        marks_[j].seen = stamp_;
        if (Overlapping(it, items_[j])) fresh_.push_back(j);
    };
    if (it.big) {
        for (uint32_t j = 0; j < items_.size(); ++j)
            if (items_[j].gridded) consider(j);
    } else {
        for (const CellRef& cell : it.cellLists)
            for (uint32_t j : *cell.list) consider(j);
        for (uint32_t j : big_) consider(j);
    }
    auto key = [&](uint32_t j) {
        uint64_t a = it.collider->physicsId, b = items_[j].collider->physicsId;
        return a < b ? Change{a, b, s, j} : Change{b, a, j, s};
    };
    for (uint32_t j : fresh_) {
        marks_[j].fresh = stamp_;
        if (marks_[j].old == stamp_) continue;
        if (!it.hushed && !items_[j].hushed) enters_.push_back(key(j));
        items_[j].partners.push_back(s);
        ++pairCount_;
    }
    for (size_t k = 0; k < it.partners.size();) {
        uint32_t j = it.partners[k];
        if (marks_[j].fresh == stamp_) {
            ++k;
            continue;
        }
        leaves_.push_back(key(j));
        EraseOne(items_[j].partners, s);
        it.partners[k] = it.partners.back();
        it.partners.pop_back();
        --pairCount_;
    }
    for (uint32_t j : fresh_)
        if (marks_[j].old != stamp_) it.partners.push_back(j);
}

std::vector<Collider*> PhysicsWorld::OverlapsOf(const Collider& c) const {
    std::vector<Collider*> out;
    auto found = slotOf_.find(&c);
    if (found == slotOf_.end()) return out;
    for (uint32_t j : items_[found->second].partners) out.push_back(items_[j].collider);
    return out;
}

void PhysicsWorld::Hush(const Collider& c) {
    auto found = slotOf_.find(&c);
    if (found == slotOf_.end() || items_[found->second].hushed) return;
    items_[found->second].hushed = true;
    hushed_.push_back(found->second);
}

bool PhysicsWorld::LastBounds(const Collider& c, Aabb& out) const {
    auto found = slotOf_.find(&c);
    if (found == slotOf_.end() || !items_[found->second].live) return false;
    out = items_[found->second].box;
    return true;
}

void PhysicsWorld::MoveBodies(float dt) {
    for (RigidBody* b : bodies_) {
        if (b->isKinematic || !b->gameObject().activeInHierarchy()) continue;
        if (b->useGravity) b->velocity += gravity * dt;
        float v = glm::length(b->velocity);
        if (b->maxSpeed > 0 && v > b->maxSpeed) b->velocity *= b->maxSpeed / v;
        b->transform().Translate(b->velocity * dt);
    }
}

bool PhysicsWorld::DriftClear(float dt, int steps) {
    if (steps <= 0) return true;
    // Where each moving body gets to, worked out as the steps will move it.
    struct Mover {
        const Transform* transform;
        Vec3 shift;
    };
    std::vector<Mover> movers;
    for (RigidBody* b : bodies_) {
        if (b->isKinematic || !b->gameObject().activeInHierarchy()) continue;
        Vec3 velocity = b->velocity, shift{0, 0, 0};
        for (int i = 0; i < steps; ++i) {
            if (b->useGravity) velocity += gravity * dt;
            float v = glm::length(velocity);
            if (b->maxSpeed > 0 && v > b->maxSpeed) velocity *= b->maxSpeed / v;
            shift += velocity * dt;
        }
        if (!std::isfinite(shift.x) || !std::isfinite(shift.y) || !std::isfinite(shift.z)) return false;
        movers.push_back({&b->transform(), shift});
    }
    // The live colliders as they stand, each with the box it covers over the
    // steps: where it is, and for one on a moving body all the way to where it ends.
    constexpr float kMargin = 0.05f;
    struct Swept {
        Aabb box;
        bool moves;
    };
    std::vector<Swept> live;
    for (const Item& it : items_) {
        if (!it.used || !it.collider->enabled || !it.collider->gameObject().activeInHierarchy()) continue;
        Aabb box = it.collider->WorldBounds();
        if (!Finite(box)) return false;
        Vec3 shift{0, 0, 0};
        bool moves = false;
        for (const Transform* t = &it.collider->transform(); t; t = t->parent())
            for (const Mover& m : movers)
                if (m.transform == t) {
                    shift += m.shift;
                    moves = true;
                }
        if (moves) {
            const Vec3 margin{kMargin, kMargin, kMargin};
            box = {glm::min(box.min, box.min + shift) - margin, glm::max(box.max, box.max + shift) + margin};
        }
        live.push_back({box, moves});
    }
    for (size_t i = 0; i < live.size(); ++i) {
        if (!live[i].moves) continue;
        for (size_t j = 0; j < live.size(); ++j)
            if (j != i && live[i].box.Overlaps(live[j].box)) return false;
    }
    for (int i = 0; i < steps; ++i) MoveBodies(dt);
    return true;
}

std::vector<TriggerEvent> PhysicsWorld::Step(float dt) {
    MoveBodies(dt);

    // Only colliders whose box, kind of test or liveness changed since the
    // last step can start or stop an overlap: find those first, with every
    // box up to date, then look again at each one's neighbours.
    if (marks_.size() < items_.size()) marks_.resize(items_.size());
    dirty_.clear();
    sure_ = {};
    for (uint32_t s = 0; s < items_.size(); ++s) {
        Item& it = items_[s];
        if (!it.used) continue;
        Look look = LookAt(it);
        if (look == Look::Dark) {
            // Switched off or hidden: its overlaps end without a leave.
            if (it.live) Darken(s);
            continue;
        }
        if (look == Look::Same) continue;
        bool trigger = it.collider->isTrigger;
        bool wasLive = it.live;
        Aabb box = it.collider->WorldBounds();
        if (wasLive && trigger == it.trigger && SameBox(box, it.box)) continue;
        it.live = true;
        it.trigger = trigger;
        it.box = box;
        Grid(s);
        dirty_.push_back(s);
    }

    enters_.clear();
    leaves_.clear();
    for (uint32_t s : dirty_) Rescan(s);
    for (uint32_t s : hushed_) items_[s].hushed = false;
    hushed_.clear();

    auto byKey = [](const Change& l, const Change& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
    std::sort(enters_.begin(), enters_.end(), byKey);
    std::sort(leaves_.begin(), leaves_.end(), byKey);
    std::vector<TriggerEvent> events;
    events.reserve((enters_.size() + leaves_.size()) * 2);
    for (const Change& k : enters_) {
        events.push_back({items_[k.slotA].collider, items_[k.slotB].collider, true});
        events.push_back({items_[k.slotB].collider, items_[k.slotA].collider, true});
    }
    for (const Change& k : leaves_) {
        events.push_back({items_[k.slotA].collider, items_[k.slotB].collider, false});
        events.push_back({items_[k.slotB].collider, items_[k.slotA].collider, false});
    }
    return events;
}

void PhysicsWorld::OverlapBox(const Aabb& box, int layer, std::vector<Collider*>& out) const {
    out.clear();
    for (const Item& it : items_) {
        if (!it.used || !it.object || it.object->layer != layer) continue;
        const Collider& c = *it.collider;
        if (!c.enabled || !it.object->activeInHierarchy()) continue;
        if (c.WorldBounds().Overlaps(box)) out.push_back(it.collider);
    }
}

void PhysicsWorld::OverlapBox(const Aabb& box, std::vector<Collider*>& out) const {
    out.clear();
    for (const Item& it : items_) {
        if (!it.used || !it.object) continue;
        const Collider& c = *it.collider;
        if (!c.enabled || !it.object->activeInHierarchy()) continue;
        if (c.WorldBounds().Overlaps(box)) out.push_back(it.collider);
    }
}

}  // namespace tumble
