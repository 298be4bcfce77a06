// Trigger detection from 100 to 10,000 colliders: our physics step against
// Bullet's broad phases on the same boxes, moved the same way, in one run.
//
// The field is board-like: solid boxes of 0.9 on a grid of 1.5; a tenth of
// them are triggers of 2.4 that reach their eight neighbours (as detectors
// and pads overlap the tiles around them), and a twentieth sway two units
// either way along x, through the trigger beside them and out again (as
// blocks and bullets do).
// Each step moves the swaying boxes, then
//   - Ours: PhysicsWorld::Step on colliders of scene objects (world boxes,
//     grid, exact overlaps, enters and leaves), as the game runs it;
//   - BulletDbvt / BulletSweep: a btCollisionWorld of the same boxes over
//     btDbvtBroadphase or bt32BitAxisSweep3, each step updateAabbs() and
//     computeOverlappingPairs(); collision filter groups keep only pairs
//     with a trigger. This is the least any trigger detection built on
//     Bullet pays, since its pairs are fattened boxes, not overlaps yet;
//   - ...Events: the same, plus the exact test of every cached pair and the
//     enters and leaves against the previous step: the whole job ours does;
//   - ...Static: the boxes that never move marked static and asleep, so
//     updateAabbs skips them (our engine is never told which boxes stay).
// The "pairs" count is the number of overlapping trigger pairs after the
// last step; every world must agree on it.
//
//   broadphase_bench [Google Benchmark flags]
//   broadphase_bench --steps N WORLD COLLIDERS   N steps after a warm-up, for
//       callgrind (--collect-atstart=no): only the steps are counted.
//       WORLD is Ours or one of the Bullet names above (BulletDbvtEvents...).
//
// Built only when CMake finds Bullet (Debian's libbullet-dev).
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TUMBLE_HAS_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tumble {
namespace {

struct FieldBox {
    Vec3 center;
    Vec3 half;
    bool trigger;
    bool mover;
};

// Column c and row r of the grid: a trigger where (c + 2r) % 10 is 0, a
// mover left of it on every other row.
std::vector<FieldBox> Field(int n) {
    int side = 1;
    while (side * side < n) ++side;
    std::vector<FieldBox> boxes;
    boxes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int c = i % side, r = i / side, kind = (c + 2 * r) % 10;
        bool trigger = kind == 0;
        boxes.push_back({{static_cast<float>(c) * 1.5f, 0, static_cast<float>(r) * 1.5f},
                         Vec3(trigger ? 1.2f : 0.45f),
                         trigger,
                         kind == 9 && r % 2 == 0});
    }
    return boxes;
}

// How far the swaying boxes have moved along x from their place by step k:
// two units either way, a period of about two seconds at 60 Hz.
float Sway(long k) { return std::sin(static_cast<float>(k) * 0.05f) * 2.0f; }

class OurWorld {
public:
    explicit OurWorld(int n) {
        engine_.log.SetEcho(false);
        for (const FieldBox& f : Field(n)) {
            auto& o = engine_.CreateObject("box");
            o.transform().SetLocalPosition(f.center);
            auto& c = o.AddComponent<BoxCollider>();
            c.size = f.half * 2.0f;
            c.isTrigger = f.trigger;
            if (f.mover) {
                o.AddComponent<RigidBody>();  // kinematic: moved by the game, as blocks are
                movers_.push_back(&o.transform());
            }
        }
    }
    void Step() {
        float dx = Sway(k_ + 1) - Sway(k_);
        ++k_;
        for (Transform* m : movers_) m->SetLocalPosition(m->localPosition() + Vec3(dx, 0, 0));
        auto events = engine_.physics.Step(kFixedFrameTime);
        benchmark::DoNotOptimize(events.data());
    }
    size_t Pairs() const { return engine_.physics.OverlapCount(); }

private:
    Engine engine_;
    std::vector<Transform*> movers_;
    long k_ = 0;
};

// Our Aabb test (strict: touching faces do not overlap), on Bullet's vectors.
bool Overlap(const btVector3& amin, const btVector3& amax, const btVector3& bmin, const btVector3& bmax) {
    return amin.x() < bmax.x() && bmin.x() < amax.x() && amin.y() < bmax.y() && bmin.y() < amax.y() &&
           amin.z() < bmax.z() && bmin.z() < amax.z();
}

// Which Bullet broad phase, how it learns where the boxes are, and what is
// asked of it.
struct BulletSetup {
    enum class Tree { Dbvt, Sweep } tree;
    bool staticHint;  // boxes that never move marked static and asleep, so updateAabbs skips them
    bool events;      // exact overlaps and enters/leaves after the pairs
};

// Bullet's own broad-phase pipeline: a btCollisionWorld of box objects;
// each step updateAabbs() (the world box of every object not marked static,
// from its transform and shape, handed to the broad phase) and
// computeOverlappingPairs().
class BulletWorld {
public:
    BulletWorld(int n, BulletSetup setup)
        : setup_(setup), dispatcher_(&config_), solid_(btVector3(0.45f, 0.45f, 0.45f)),
          trigger_(btVector3(1.2f, 1.2f, 1.2f)) {
        std::vector<FieldBox> field = Field(n);
        if (setup.tree == BulletSetup::Tree::Sweep) {
            btVector3 lo(-4, -4, -4), hi(4, 4, 4);
            for (const FieldBox& f : field) {
                lo.setMin(btVector3(f.center.x - 4, f.center.y - 4, f.center.z - 4));
                hi.setMax(btVector3(f.center.x + 4, f.center.y + 4, f.center.z + 4));
            }
            // No ray-cast accelerator: it would keep a second tree of every box.
            broadphase_ = std::make_unique<bt32BitAxisSweep3>(lo, hi, static_cast<unsigned>(n + 2), nullptr, true);
        } else {
            broadphase_ = std::make_unique<btDbvtBroadphase>();
        }
        world_ = std::make_unique<btCollisionWorld>(&dispatcher_, broadphase_.get(), &config_);
        world_->setForceUpdateAllAabbs(!setup.staticHint);
        for (size_t i = 0; i < field.size(); ++i) {
            const FieldBox& f = field[i];
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(f.trigger ? &trigger_ : &solid_);
            btVector3 centre(f.center.x, f.center.y, f.center.z);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (f.mover) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            if (!f.mover && setup.staticHint) flags |= btCollisionObject::CF_STATIC_OBJECT;
            o->setCollisionFlags(flags);
            // Static objects sleep, as a dynamics world leaves them, and are skipped.
            if (!f.mover && setup.staticHint) o->setActivationState(ISLAND_SLEEPING);
            o->setUserIndex(static_cast<int>(i));
            // Solids (group 1) meet only triggers (group 2); triggers meet all.
            world_->addCollisionObject(o.get(), f.trigger ? 2 : 1, f.trigger ? 3 : 2);
            min_.push_back(btVector3(f.center.x - f.half.x, f.center.y - f.half.y, f.center.z - f.half.z));
            max_.push_back(btVector3(f.center.x + f.half.x, f.center.y + f.half.y, f.center.z + f.half.z));
            halfX_.push_back(f.half.x);
            if (f.mover) movers_.push_back(i);
            objects_.push_back(std::move(o));
        }
        world_->updateAabbs();
        world_->computeOverlappingPairs();
    }
    ~BulletWorld() {
        for (auto& o : objects_) world_->removeCollisionObject(o.get());
    }
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void Step() {
        float dx = Sway(k_ + 1) - Sway(k_);
        ++k_;
        for (size_t i : movers_) {
            btVector3& origin = objects_[i]->getWorldTransform().getOrigin();
            origin.setX(origin.x() + dx);
            min_[i].setX(origin.x() - halfX_[i]);
            max_[i].setX(origin.x() + halfX_[i]);
        }
        world_->updateAabbs();
        world_->computeOverlappingPairs();
        if (setup_.events) Events();
    }

    size_t Pairs() {
        if (setup_.events) return overlapping_.size();
        size_t n = 0;
        ForEachPair([&](size_t a, size_t b) { n += Overlap(min_[a], max_[a], min_[b], max_[b]); });
        return n;
    }

private:
    template <class F>
    void ForEachPair(F&& f) {
        btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            f(static_cast<size_t>(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserIndex()),
              static_cast<size_t>(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserIndex()));
    }

    // The exact pairs of this step, sorted, against the last step's: enters
    // then leaves, as ours reports them.
    void Events() {
        now_.clear();
        ForEachPair([&](size_t a, size_t b) {
            if (!Overlap(min_[a], max_[a], min_[b], max_[b])) return;
            uint64_t lo = std::min(a, b), hi = std::max(a, b);
            now_.push_back(lo << 32 | hi);
        });
        std::sort(now_.begin(), now_.end());
        events_.clear();
        std::set_difference(now_.begin(), now_.end(), overlapping_.begin(), overlapping_.end(),
                            std::back_inserter(events_));
        std::set_difference(overlapping_.begin(), overlapping_.end(), now_.begin(), now_.end(),
                            std::back_inserter(events_));
        benchmark::DoNotOptimize(events_.data());
        overlapping_.swap(now_);
    }

    BulletSetup setup_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btBoxShape solid_, trigger_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<btVector3> min_, max_;  // the exact boxes, for the Events variants
    std::vector<float> halfX_;
    std::vector<size_t> movers_;
    std::vector<uint64_t> now_, overlapping_, events_;
    long k_ = 0;
};

struct NamedSetup {
    const char* name;
    BulletSetup setup;
};
constexpr NamedSetup kBulletSetups[] = {
    {"BulletDbvt", {BulletSetup::Tree::Dbvt, false, false}},
    {"BulletSweep", {BulletSetup::Tree::Sweep, false, false}},
    {"BulletDbvtEvents", {BulletSetup::Tree::Dbvt, false, true}},
    {"BulletSweepEvents", {BulletSetup::Tree::Sweep, false, true}},
    {"BulletDbvtStatic", {BulletSetup::Tree::Dbvt, true, false}},
    {"BulletSweepStatic", {BulletSetup::Tree::Sweep, true, false}},
};

constexpr int kWarmUp = 8;  // steps before measuring: pair caches fill, vectors grow

template <class World>
void Measure(benchmark::State& state, World& world) {
    for (int i = 0; i < kWarmUp; ++i) world.Step();
    for (auto _ : state) world.Step();
    state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100, 300, 1000, 3000, 10000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->Complexity();
}

void RegisterAll() {
    benchmark::RegisterBenchmark("Ours", [](benchmark::State& state) {
        OurWorld world(static_cast<int>(state.range(0)));
        Measure(state, world);
    })->Apply(Sizes);
    for (const NamedSetup& s : kBulletSetups)
        benchmark::RegisterBenchmark(s.name, [setup = s.setup](benchmark::State& state) {
            BulletWorld world(static_cast<int>(state.range(0)), setup);
            Measure(state, world);
        })->Apply(Sizes);
}

template <class World>
int FixedRun(World& world, long steps) {
    for (int i = 0; i < kWarmUp; ++i) world.Step();
    auto t0 = std::chrono::steady_clock::now();
#ifdef TUMBLE_HAS_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    for (long i = 0; i < steps; ++i) world.Step();
#ifdef TUMBLE_HAS_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    std::printf("steps %ld, pairs %zu, %.1f us per step\n", steps, world.Pairs(), us / static_cast<double>(steps));
    return 0;
}

int FixedMain(int argc, char** argv) {
    long steps = argc == 5 ? std::strtol(argv[2], nullptr, 10) : 0;
    long n = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0;
    std::string world = argc == 5 ? argv[3] : "";
    if (steps > 0 && n > 0 && n <= 1000000) {
        if (world == "Ours") {
            OurWorld w(static_cast<int>(n));
            return FixedRun(w, steps);
        }
        for (const NamedSetup& s : kBulletSetups)
            if (world == s.name) {
                BulletWorld w(static_cast<int>(n), s.setup);
                return FixedRun(w, steps);
            }
    }
    std::string names = "Ours";
    for (const NamedSetup& s : kBulletSetups) names += std::string("|") + s.name;
    std::fprintf(stderr, "usage: broadphase_bench --steps N %s COLLIDERS\n", names.c_str());
    return 2;
}

}  // namespace
}  // namespace tumble

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--steps") == 0) return tumble::FixedMain(argc, argv);
    tumble::RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
