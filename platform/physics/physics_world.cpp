#include "platform/physics/physics_world.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <unordered_map>

namespace tumble {

namespace {

bool Live(const Collider* c) { return c->enabled && c->gameObject().activeInHierarchy(); }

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
    std::unordered_map<uint64_t, Collider*> byId;
    std::vector<Aabb> bounds;
    bounds.reserve(colliders_.size());
    for (Collider* c : colliders_) {
        byId[c->physicsId] = c;
        if (!Live(c)) continue;
        Aabb box = c->WorldBounds();
        bounds.push_back(box);
        items_.push_back({c, box.min.x, box.max.x});
    }
    // Keep each item's full box beside it for the narrow test.
    std::vector<size_t> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t l, size_t r) {
        if (items_[l].minX != items_[r].minX) return items_[l].minX < items_[r].minX;
        return items_[l].collider->physicsId < items_[r].collider->physicsId;
    });

    std::unordered_set<PairKey, PairHash> now;
    now.reserve(pairs_.size() + 16);
    std::vector<size_t> active;
    for (size_t oi : order) {
        const Item& it = items_[oi];
        // Drop boxes that end before this one starts (touching is no overlap).
        active.erase(std::remove_if(active.begin(), active.end(), [&](size_t k) { return items_[k].maxX <= it.minX; }),
                     active.end());
        for (size_t k : active) {
            Collider* a = it.collider;
            Collider* b = items_[k].collider;
            if (!a->isTrigger && !b->isTrigger) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!bounds[oi].Overlaps(bounds[k])) continue;
            auto* sa = dynamic_cast<SphereCollider*>(a);
            auto* sb = dynamic_cast<SphereCollider*>(b);
            if (sa && sb && !SpheresOverlap(*sa, *sb)) continue;
            uint64_t ia = a->physicsId, ib = b->physicsId;
            now.insert(ia < ib ? PairKey{ia, ib} : PairKey{ib, ia});
        }
        active.push_back(oi);
    }

    std::vector<PairKey> enters, leaves;
    for (const PairKey& k : now)
        if (!pairs_.count(k)) enters.push_back(k);
    for (const PairKey& k : pairs_) {
        if (now.count(k)) continue;
        auto ia = byId.find(k.a), ib = byId.find(k.b);
        // A side that was switched off or hidden ends its overlaps silently.
        if (ia == byId.end() || ib == byId.end() || !Live(ia->second) || !Live(ib->second)) continue;
        leaves.push_back(k);
    }
    auto byKey = [](const PairKey& l, const PairKey& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
    std::sort(enters.begin(), enters.end(), byKey);
    std::sort(leaves.begin(), leaves.end(), byKey);
    pairs_ = std::move(now);

    std::vector<TriggerEvent> events;
    events.reserve((enters.size() + leaves.size()) * 2);
    for (const PairKey& k : enters) {
        events.push_back({byId[k.a], byId[k.b], true});
        events.push_back({byId[k.b], byId[k.a], true});
    }
    for (const PairKey& k : leaves) {
        events.push_back({byId[k.a], byId[k.b], false});
        events.push_back({byId[k.b], byId[k.a], false});
    }
    return events;
}

}  // namespace tumble
