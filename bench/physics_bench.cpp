// One physics step with N colliders, most at rest and a few moving, and a
// frame of an empty scene.
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

namespace tumble {
namespace {

class Counter : public BehaviourOf<Counter> {
public:
    int n = 0;
    void OnTriggerEnter(Collider&) override { ++n; }
};

// A board-like field: boxes on a grid, every tenth a trigger, every
// twentieth moving along x each step.
void BM_PhysicsStep(benchmark::State& state) {
    Engine engine;
    engine.log.SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    int side = 1;
    while (side * side < n) ++side;
    std::vector<Transform*> movers;
    for (int i = 0; i < n; ++i) {
        auto& o = engine.CreateObject("box");
        o.transform().SetLocalPosition({static_cast<float>(i % side) * 1.5f, 0, static_cast<float>(i / side) * 1.5f});
        auto& c = o.AddComponent<BoxCollider>();
        c.size = {0.9f, 0.9f, 0.9f};
        c.isTrigger = i % 10 == 0;
        if (i % 10 == 0) o.AddComponent<Counter>();
        if (i % 20 == 5) {
            o.AddComponent<RigidBody>();
            movers.push_back(&o.transform());
        }
    }
    engine.physics.Step(kFixedFrameTime);
    float t = 0;
    for (auto _ : state) {
        t += 0.05f;
        for (Transform* m : movers) m->SetLocalPosition(m->localPosition() + Vec3(std::sin(t) * 0.05f, 0, 0));
        auto events = engine.physics.Step(kFixedFrameTime);
        benchmark::DoNotOptimize(events);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    engine.log.SetEcho(false);
    for (auto _ : state) engine.Frame(kFixedFrameTime);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tumble
