#include "platform/physics/physics_world.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tumble {

namespace {

bool Live(const Collider* c) { return c->enabled && c->gameObject().activeInHierarchy(); }

// Grid cells of two units: most colliders of the game are a cell or less.
constexpr float kCell = 2.0f;
int CellOf(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f) / kCell)); }
uint64_t CellKey(int x, int y, int z) {
    auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + (1 << 20))) & 0x1FFFFF; };
    return u(x) << 42 | u(y) << 21 | u(z);
}

bool SpheresOverlap(const SphereCollider& a, const SphereCollider& b) {
    Aabb ba = a.WorldBounds(), bb = b.WorldBounds();
    Vec3 ca = (ba.min + ba.max) * 0.5f, cb = (bb.min + bb.max) * 0.5f;
    float ra = (ba.max.x - ba.min.x) * 0.5f, rb = (bb.max.x - bb.min.x) * 0.5f;
    Vec3 d = ca - cb;
    float r = ra + rb;
    return glm::dot(d, d) < r * r;
}

}  // namespace

void PhysicsWorld::AddCollider(Collider* c) {
    c->physicsId = nextId_++;
    colliders_.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->a == c->physicsId || it->b == c->physicsId)
            it = pairs_.erase(it);
        else
            ++it;
    }
}

void PhysicsWorld::AddBody(RigidBody* b) { bodies_.push_back(b); }

void PhysicsWorld::RemoveBody(RigidBody* b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end()); }

std::vector<TriggerEvent> PhysicsWorld::Step(float dt) {
    for (RigidBody* b : bodies_) {
        if (b->isKinematic || !b->gameObject().activeInHierarchy()) continue;
        if (b->useGravity) b->velocity += gravity * dt;
        float v = glm::length(b->velocity);
        if (b->maxSpeed > 0 && v > b->maxSpeed) b->velocity *= b->maxSpeed / v;
        b->transform().Translate(b->velocity * dt);
    }

    items_.clear();
    byId_.clear();
    for (Collider* c : colliders_) {
        byId_[c->physicsId] = c;
        if (!Live(c)) continue;
        items_.push_back({c, c->WorldBounds(), c->isTrigger, dynamic_cast<SphereCollider*>(c) != nullptr});
    }

    // Broad phase: a uniform grid. Each box goes into every cell it covers;
    // boxes sharing a cell are candidate pairs. A box too large for the grid
    // is tested against everything.
    cells_.clear();
    big_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Aabb& b = items_[i].box;
        int x0 = CellOf(b.min.x), x1 = CellOf(b.max.x), y0 = CellOf(b.min.y), y1 = CellOf(b.max.y), z0 = CellOf(b.min.z),
            z1 = CellOf(b.max.z);
        long span = static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1);
        if (span > 27 || span <= 0) {
            big_.push_back(i);
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) cells_.push_back({CellKey(x, y, z), i});
    }
    std::sort(cells_.begin(), cells_.end(), [](const CellEntry& l, const CellEntry& r) {
        return l.key != r.key ? l.key < r.key : l.item < r.item;
    });

    std::unordered_set<PairKey, PairHash> now;
    now.reserve(pairs_.size() + 16);
    auto test = [&](uint32_t i, uint32_t j) {
        const Item& a = items_[i];
        const Item& b = items_[j];
        if (!a.trigger && !b.trigger) return;
        if (&a.collider->gameObject() == &b.collider->gameObject()) return;
        if (!a.box.Overlaps(b.box)) return;
        if (a.sphere && b.sphere &&
            !SpheresOverlap(static_cast<SphereCollider&>(*a.collider), static_cast<SphereCollider&>(*b.collider)))
            return;
        uint64_t ia = a.collider->physicsId, ib = b.collider->physicsId;
        now.insert(ia < ib ? PairKey{ia, ib} : PairKey{ib, ia});
    };
    for (size_t r = 0; r < cells_.size();) {
        size_t e = r;
        while (e < cells_.size() && cells_[e].key == cells_[r].key) ++e;
        for (size_t a = r; a < e; ++a)
            for (size_t b = a + 1; b < e; ++b) test(cells_[a].item, cells_[b].item);
        r = e;
    }
    for (uint32_t i : big_)
        for (uint32_t j = 0; j < items_.size(); ++j)
            if (j != i && !(std::binary_search(big_.begin(), big_.end(), j) && j < i)) test(i, j);

    std::vector<PairKey> enters, leaves;
    for (const PairKey& k : now)
        if (!pairs_.count(k)) enters.push_back(k);
    for (const PairKey& k : pairs_) {
        if (now.count(k)) continue;
        auto ia = byId_.find(k.a), ib = byId_.find(k.b);
        // A side that was switched off or hidden ends its overlaps silently.
        if (ia == byId_.end() || ib == byId_.end() || !Live(ia->second) || !Live(ib->second)) continue;
        leaves.push_back(k);
    }
    auto byKey = [](const PairKey& l, const PairKey& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
    std::sort(enters.begin(), enters.end(), byKey);
    std::sort(leaves.begin(), leaves.end(), byKey);
    pairs_ = std::move(now);

    std::vector<TriggerEvent> events;
    events.reserve((enters.size() + leaves.size()) * 2);
    for (const PairKey& k : enters) {
        events.push_back({byId_[k.a], byId_[k.b], true});
        events.push_back({byId_[k.b], byId_[k.a], true});
    }
    for (const PairKey& k : leaves) {
        events.push_back({byId_[k.a], byId_[k.b], false});
        events.push_back({byId_[k.b], byId_[k.a], false});
    }
    return events;
}

}  // namespace tumble
