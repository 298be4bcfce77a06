// The engine's catching-up hook: frames of the fixed step run unseen before
// the frame proper, as many as the hook asks for, and the hook is asked
// again after each one.
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

class Counter : public BehaviourOf<Counter> {
public:
    int updates = 0;
    std::vector<float> steps;
    void Update() override {
        ++updates;
        steps.push_back(engine().time.deltaTime);
    }
};

class CountingRenderer : public RenderBackend {
public:
    int renders = 0;
    std::vector<int> updatesSeen;
    Counter* counter = nullptr;
    void Render(Engine&) override {
        ++renders;
        updatesSeen.push_back(counter->updates);
    }
};

TEST(FastForward, UnseenFixedStepFramesRunBeforeTheFrameProper) {
    Engine engine;
    engine.log.SetEcho(false);
    Counter& c = engine.CreateObject("counter").AddComponent<Counter>();
    CountingRenderer renderer;
    renderer.counter = &c;
    engine.SetRenderBackend(&renderer);
    int asked = 0;
    engine.fastForward = [&] { return ++asked <= 3; };

    engine.Frame(0.05f);
    EXPECT_EQ(asked, 4) << "asked before each unseen frame and once more";
    EXPECT_EQ(c.updates, 4);
    EXPECT_EQ(renderer.renders, 1) << "only the frame proper is drawn";
    EXPECT_EQ(renderer.updatesSeen, std::vector<int>{4});
    EXPECT_EQ(c.steps, (std::vector<float>{kFixedFrameTime, kFixedFrameTime, kFixedFrameTime, 0.05f}));
    EXPECT_EQ(engine.renderBackend(), &renderer);

    engine.fastForward = nullptr;
    engine.Frame(0.05f);
    EXPECT_EQ(c.updates, 5);
    EXPECT_EQ(renderer.renders, 2);
    engine.SetRenderBackend(nullptr);
}

}  // namespace
}  // namespace tumble
