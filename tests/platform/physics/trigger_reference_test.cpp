// The physics step against a plain reference: every pair of live colliders
// tested each step, the enters and leaves worked out from the last step's
// overlaps. Seeded random scenes of boxes and spheres that move, turn,
// grow, switch trigger, come and go, change parents and get destroyed
// and created; each step's events must match the reference's exactly.
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

namespace tumble {
namespace {

// Runs the engine's physics step and a brute-force model side by side on the same random scene and
// compares their event lists as text. RandomScene owns the Engine and the Reference and makes the
// changes; each step the test applies a few, hands Colliders() to Reference::Step, then calls the
// engine's Step. Live and Overlapping are the model's rules for which colliders take part and
// which pairs count. The model remembers overlaps by raw pointer, so a collider must be passed to
// Forget before the engine destroys it.
bool Live(const Collider* c) { return c->enabled && c->gameObject().activeInHierarchy(); }

bool Overlapping(const Collider* a, const Collider* b) {
    // Two solids give no events; one trigger in the pair is enough.
    if (!a->isTrigger && !b->isTrigger) return false;
    // An object with two colliders does not set itself off.
    if (&a->gameObject() == &b->gameObject()) return false;
    Aabb ba = a->WorldBounds(), bb = b->WorldBounds();
    if (!ba.Overlaps(bb)) return false;
    // As soon as a box is involved, overlapping world bounds decide, even for a turned box. Only
    // two spheres go on to the distance test.
    if (!dynamic_cast<const SphereCollider*>(a) || !dynamic_cast<const SphereCollider*>(b)) return true;
    Vec3 d = (ba.min + ba.max) * 0.5f - (bb.min + bb.max) * 0.5f;
    // Radii are read back from the bounds' width. With 0.5 and 0.7 the limit is 1.2, so centres
    // 1.1 apart overlap (1.21 < 1.44), while exactly 1.2 apart is only touching and does not
    // count.
    float r = (ba.max.x - ba.min.x) * 0.5f + (bb.max.x - bb.min.x) * 0.5f;
    return glm::dot(d, d) < r * r;
}

class Reference {
public:
    using Pair = std::pair<const Collider*, const Collider*>;  // lower physicsId first

    std::vector<TriggerEvent> Step(const std::vector<Collider*>& all) {
        std::vector<Collider*> live;
        for (Collider* c : all)
            if (Live(c)) live.push_back(c);
        // Sorting by id first puts the lower id first in every pair, so the same two colliders
        // give an equal Pair each step, whatever order the list came in.
        std::sort(live.begin(), live.end(), [](auto* l, auto* r) { return l->physicsId < r->physicsId; });
        std::vector<Pair> now;
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j)
                if (Overlapping(live[i], live[j])) now.push_back({live[i], live[j]});
        // A leave needs both colliders still live: an overlap that ends because one was switched
        // off ends silently.
        std::set<const Collider*> liveSet(live.begin(), live.end());
        std::vector<Pair> enters, leaves;
        for (const Pair& p : now)
            if (!last_.count(p)) enters.push_back(p);
        // A pair can also leave without moving, when its only trigger is switched to solid.
        for (const Pair& p : last_)
            if (liveSet.count(p.first) && liveSet.count(p.second) &&
                std::find(now.begin(), now.end(), p) == now.end())
                leaves.push_back(p);
        // last_ is ordered by address, which says nothing about creation order, so the lists are
        // sorted by id before they become events.
        auto byIds = [](const Pair& l, const Pair& r) {
            return std::make_pair(l.first->physicsId, l.second->physicsId) <
                   std::make_pair(r.first->physicsId, r.second->physicsId);
        };
        std::sort(enters.begin(), enters.end(), byIds);
        std::sort(leaves.begin(), leaves.end(), byIds);
        // Replaced whole, so a pair dropped because one side was switched off counts as a new
        // enter when it comes back.
        last_ = std::set<Pair>(now.begin(), now.end());
        std::vector<TriggerEvent> events;
        // All enters come before all leaves, and each pair is told to both sides, the lower id
        // first: colliders 3 and 7 give (3, 7) and then (7, 3).
        for (auto* list : {&enters, &leaves})
            for (const Pair& p : *list) {
                auto* a = const_cast<Collider*>(p.first);
                auto* b = const_cast<Collider*>(p.second);
                events.push_back({a, b, list == &enters});
                events.push_back({b, a, list == &enters});
            }
        return events;
    }
    // A destroyed collider's overlaps end without a leave.
    void Forget(const Collider* c) {
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        for (auto it = last_.begin(); it != last_.end();)
            it = it->first == c || it->second == c ? last_.erase(it) : std::next(it);
    }

private:
    // The pairs overlapping at the end of the last step. The pointers are not owned.
    std::set<Pair> last_;
};

class RandomScene {
public:
    // Every random choice comes from this one generator, so a failing seed replays the same scene.
    explicit RandomScene(uint32_t seed) : rng_(seed) { engine.log.SetEcho(false); }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    // n must be at least 1: the bounds are inclusive, and n - 1 would wrap round for zero.
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    Vec3 Place() { return {Uniform(0, 8), Uniform(0, 3), Uniform(0, 8)}; }

    // Mostly cell-sized boxes in a small space, so that overlaps come and
    // go; now and then one too big for the grid, or far away.
    GameObject& Create() {
        // The empty check has to come before Pick, which needs something to choose from.
        GameObject* parent = !objects_.empty() && Chance(0.3f) ? objects_[Pick(objects_.size())] : nullptr;
        auto& o = engine.CreateObject("o" + std::to_string(created_++), parent);
        o.transform().SetLocalPosition(Place());
        // Two colliders on one object exercise the rule that they ignore each other.
        int colliders = Chance(0.2f) ? 2 : 1;
        for (int i = 0; i < colliders; ++i) {
            Collider* c;
            if (Chance(0.3f)) {
                auto& s = o.AddComponent<SphereCollider>();
                s.radius = Uniform(0.2f, 1.2f);
                c = &s;
            } else {
                auto& b = o.AddComponent<BoxCollider>();
                // The rare large size is one number for all three axes, a cube of 10 to 30 in a
                // space only 8 wide, so it meets many others at once.
                b.size = Chance(0.05f) ? Vec3(Uniform(10, 30))
                                       : Vec3(Uniform(0.3f, 2), Uniform(0.3f, 2), Uniform(0.3f, 2));
                c = &b;
            }
            c->isTrigger = Chance(0.4f);
            if (Chance(0.2f)) c->center = {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        }
        objects_.push_back(&o);
        return o;
    }

    void Change() {
        // An emptied scene can only create, since the line below has to pick an object.
        if (objects_.empty() || Chance(0.05f)) {
            Create();
            return;
        }
        GameObject& o = *objects_[Pick(objects_.size())];
        auto colliders = o.GetComponents<Collider>();
        Transform& t = o.transform();
        auto anyCollider = [&]() { return colliders.empty() ? nullptr : colliders[Pick(colliders.size())]; };
        // Pick(11) gives 0 to 10, so each numbered case and the default, which is 10, have equal
        // chances.
        switch (Pick(11)) {
            case 0: t.SetLocalPosition(t.localPosition() + Vec3(Uniform(-0.6f, 0.6f), Uniform(-0.3f, 0.3f), Uniform(-0.6f, 0.6f))); break;
            case 1: t.SetLocalPosition(Chance(0.1f) ? Vec3(500, 0, 500) : Place()); break;
            // Place() less the middle of its range gives an axis that can point either way on each
            // coordinate.
            case 2: t.SetLocalRotation(AngleAxis(Uniform(0, 360), Place() - Vec3(4, 1.5f, 4))); break;
            case 3: t.SetLocalScale(Vec3(Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2))); break;
            // This also takes the objects below out of play or brings them back, since Live asks
            // for activeInHierarchy.
            case 4: o.SetActive(!o.activeSelf()); break;
            case 5:
                if (Collider* c = anyCollider()) c->enabled = !c->enabled;
                break;
            case 6:
                if (Collider* c = anyCollider()) c->isTrigger = !c->isTrigger;
                break;
            case 7:
                for (Collider* c : colliders) {
                    if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size *= Uniform(0.7f, 1.4f);
                    if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius *= Uniform(0.7f, 1.4f);
                    if (Chance(0.3f)) c->center += Vec3(Uniform(-0.5f, 0.5f), 0, Uniform(-0.5f, 0.5f));
                }
                break;
            case 8:
                // The pick can be the object itself or one of its own children. Both sides read
                // the scene afterwards, so they judge whatever tree results.
                t.SetParent(Chance(0.3f) ? nullptr : &objects_[Pick(objects_.size())]->transform(), Chance(0.5f));
                break;
            case 9: Destroy(o); break;
            default: Create(); break;
        }
    }

    // The object and everything under it, at once (as the engine does at
    // the end of a frame; a paused frame runs no physics step).
    void Destroy(GameObject& o) {
        // Gathered in full before anything is destroyed, because the loop below still needs the
        // objects and their colliders alive.
        std::vector<GameObject*> gone;
        o.Walk(true, [&](GameObject& x) {
            gone.push_back(&x);
            return true;
        });
        for (GameObject* g : gone) {
            for (Collider* c : g->GetComponents<Collider>()) reference.Forget(c);
            // Taken out here so that a later Pick cannot return a destroyed object.
            objects_.erase(std::remove(objects_.begin(), objects_.end(), g), objects_.end());
        }
        engine.Destroy(o);
        float scale = engine.time.timeScale;
        // A running frame would take a physics step the reference never saw, and the two would
        // drift apart.
        engine.time.timeScale = 0;
        engine.Frame();
        engine.time.timeScale = scale;
    }

    // Includes colliders that are switched off; Reference::Step filters them with Live.
    std::vector<Collider*> Colliders() const {
        std::vector<Collider*> all;
        for (GameObject* o : objects_)
            for (Collider* c : o->GetComponents<Collider>()) all.push_back(c);
        return all;
    }

    Engine engine;
    Reference reference;

private:
    std::mt19937 rng_;
    std::vector<GameObject*> objects_;
    // Only counts up, so names stay unique after objects are destroyed.
    int created_ = 0;
};

// Text makes a mismatch readable and keeps the order significant; one event reads "enter o3#7 with
// o5#9; ".
std::string Describe(const std::vector<TriggerEvent>& events) {
    std::string s;
    for (const TriggerEvent& e : events)
        s += std::string(e.enter ? "enter " : "leave ") + e.self->gameObject().name + "#" +
             std::to_string(e.self->physicsId) + " with " + e.other->gameObject().name + "#" +
             std::to_string(e.other->physicsId) + "; ";
    return s.empty() ? "nothing" : s;
}

TEST(TriggerReferenceTest, RandomScenesGiveTheReferenceEventsEveryStep) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        RandomScene scene(seed);
        for (int i = 0; i < 40; ++i) scene.Create();
        size_t events = 0;
        for (int step = 0; step < 400; ++step) {
            // Steps 3, 10, 17 and so on change nothing, which checks that standing overlaps are
            // not announced again. The others make one to four changes.
            int changes = step % 7 == 3 ? 0 : 1 + static_cast<int>(scene.Pick(4));
            for (int i = 0; i < changes; ++i) scene.Change();
            // Both sides must read the scene with no change made in between.
            auto want = scene.reference.Step(scene.Colliders());
            auto got = scene.engine.physics.Step(kFixedFrameTime);
            events += got.size();
            ASSERT_EQ(Describe(got), Describe(want)) << "seed " << seed << ", step " << step;
        }
        // The scenes must keep overlaps coming and going to prove anything.
        EXPECT_GT(events, 200u) << "seed " << seed;
    }
}

}  // namespace
}  // namespace tumble
