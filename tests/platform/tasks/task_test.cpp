// Frame tasks and timed calls: when steps run, which clock they wait on,
// and how they stop.
#include "platform/scene/engine.h"
#include "platform/physics/rigid_body.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

class Worker : public BehaviourOf<Worker> {
public:
    std::vector<std::string> trace;
    int ticks = 0;

    // The tag is taken by value because the task outlives the call that starts it: the coroutine
    // keeps its own copy across the waits, where a reference could dangle.
    Task Steps(std::string tag) {
        trace.push_back(tag + ":first");
        co_await NextFrame{};
        trace.push_back(tag + ":second");
        co_await WaitForSeconds{0.5f};
        trace.push_back(tag + ":after-half-second");
    }
    Task RealWait() {
        co_await WaitForSecondsRealtime{0.5f};
        trace.push_back("real");
    }
    Task GameWait() {
        co_await WaitForSeconds{0.5f};
        trace.push_back("game");
    }
    // Only the pointer is kept, so the flag must live until the task has finished or been stopped.
    Task Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        trace.push_back("until");
    }
    Task EndOfFrame() {
        co_await WaitForEndOfFrame{};
        trace.push_back("eof");
    }
    // Never ends by itself, so it has to be stopped or die with its object. It counts before it
    // waits, so starting it already adds one tick.
    Task Named() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    void Tick() { ++ticks; }
    void Update() override { trace.push_back("update"); }

    const MethodTable& Methods() const override {
        // Ties the names used by Invoke and StartCoroutine to methods: Tick as a plain call, Named
        // as a task. The table is built once, on first use, and shared by all Workers.
        static const MethodTable t = MethodTableOf<Worker>().Call("Tick", &Worker::Tick).Routine("Named", &Worker::Named);
        return t;
    }
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.log.SetEcho(false);
        w = &engine.CreateObject("w").AddComponent<Worker>();
        engine.Frame();  // start
        // Drops what the starting frame recorded, so each test's trace begins with its own steps.
        w->trace.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame();
    }
    Engine engine;
    Worker* w = nullptr;
};

TEST_F(TaskTest, FirstStepRunsInsideTheStartingCall) {
    w->StartCoroutine(w->Steps("a"), "Steps");
    EXPECT_EQ(w->trace, (std::vector<std::string>{"a:first"}));
    engine.Frame();
    // The task resumes after Update in the same frame. The half-second wait begins only now, so
    // its last entry is not here yet.
    EXPECT_EQ(w->trace, (std::vector<std::string>{"a:first", "update", "a:second"}));
}

TEST_F(TaskTest, GameWaitsStopAtTimeScaleZeroAndRealWaitsDoNot) {
    w->StartCoroutine(w->GameWait(), "g");
    w->StartCoroutine(w->RealWait(), "r");
    engine.time.timeScale = 0.0f;
    // 40 frames at 60 a second are about 0.67 s, past the real wait's half second, while game time
    // has not moved at all.
    Frames(40);
    auto has = [&](const char* s) { return std::count(w->trace.begin(), w->trace.end(), s); };
    EXPECT_EQ(has("real"), 1);
    EXPECT_EQ(has("game"), 0);
    engine.time.timeScale = 1.0f;
    // The game wait still has its full 0.5 s to go, which is 30 frames at normal scale.
    Frames(30);
    EXPECT_EQ(has("game"), 1);
}

TEST_F(TaskTest, HalfSecondAtSixtyHertzIsThirtyFrames) {
    w->StartCoroutine(w->GameWait(), "g");
    // 29 frames come to about 0.483 s, just short of the wait, and the thirtieth reaches 0.5 s.
    Frames(29);
    EXPECT_EQ(std::count(w->trace.begin(), w->trace.end(), "game"), 0);
    Frames(1);
    EXPECT_EQ(std::count(w->trace.begin(), w->trace.end(), "game"), 1);
}

TEST_F(TaskTest, ConditionIsTestedOncePerFrameAfterUpdates) {
    bool flag = false;
    w->StartCoroutine(w->Until(&flag), "u");
    engine.Frame();
    // The first frame tested the flag while it was false. Set between frames, it is seen after the
    // second update, hence two updates before "until".
    flag = true;
    engine.Frame();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"update", "update", "until"}));
}

TEST_F(TaskTest, EndOfFrameRunsInTheSameFrame) {
    w->StartCoroutine(w->EndOfFrame(), "e");
    EXPECT_TRUE(w->trace.empty());
    engine.Frame();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"update", "eof"}));
}

TEST_F(TaskTest, StopByNameStopsEveryTaskOfThatNameHoweverStarted) {
    w->StartCoroutine("Named");
    w->StartCoroutine(w->Named(), "Named");
    w->StartCoroutine(w->Steps("keep"), "Other");
    // Each of the two starts ran its first step inside the call, one by name and one from a task
    // object, so the count is 2 before any frame.
    EXPECT_EQ(w->ticks, 2);
    w->StopCoroutine("Named");
    Frames(3);
    EXPECT_EQ(w->ticks, 2);
    // The Steps task was started under the name "Other", so stopping "Named" leaves it running.
    EXPECT_NE(std::find(w->trace.begin(), w->trace.end(), "keep:second"), w->trace.end());
}

TEST_F(TaskTest, TasksEndWithTheirObject) {
    w->StartCoroutine("Named");
    engine.Destroy(w->gameObject());
    engine.Frame();
    EXPECT_EQ(engine.scheduler().Count(), 0u);
}

TEST_F(TaskTest, TimedCallsOnceAndRepeating) {
    w->Invoke("Tick", 1.0f);
    Frames(59);
    EXPECT_EQ(w->ticks, 0);
    Frames(1);
    EXPECT_EQ(w->ticks, 1);
    // Two more seconds pass without a tick, so a plain Invoke fires once and does not repeat.
    Frames(120);
    EXPECT_EQ(w->ticks, 1);

    w->ticks = 0;
    w->InvokeRepeating("Tick", 0.0f, 0.5f);
    EXPECT_EQ(w->ticks, 1);  // at once when the delay is 0
    Frames(60);
    // One tick at the start, then one at 0.5 s and one at 1 s.
    EXPECT_EQ(w->ticks, 3);
    w->CancelInvoke("Tick");
    Frames(60);
    EXPECT_EQ(w->ticks, 3);
}

}  // namespace
}  // namespace tumble

namespace tumble {
namespace {

// What a caller that skips quiet frames relies on: the first game-time wait
// is named only while every task waits on game time, and a physics-only
// frame moves the clock and the bodies but runs no step and no task.
TEST_F(TaskTest, OnlyGameTimeWaitsNameTheFirstDueAndAPhysicsFrameRunsNoStep) {
    // A negative answer means no time can be named, which is also the case when nothing is
    // waiting.
    EXPECT_LT(engine.scheduler().OnlyGameSecondsDue(), 0.0);
    const double now = engine.time.time;
    w->StartCoroutine(w->GameWait(), "g");
    w->Invoke("Tick", 2.0f);
    // The timed call counts as a game-time wait too. It is due at 2 s and the task at 0.5 s, so
    // the earlier one is named.
    EXPECT_NEAR(engine.scheduler().OnlyGameSecondsDue(), now + 0.5, 1e-6);
    bool flag = false;
    w->StartCoroutine(w->Until(&flag), "u");
    EXPECT_LT(engine.scheduler().OnlyGameSecondsDue(), 0.0);
    // The condition task has to go before the real-time wait is tried, or it alone would keep the
    // answer negative.
    w->StopCoroutine("u");
    w->StartCoroutine(w->RealWait(), "r");
    EXPECT_LT(engine.scheduler().OnlyGameSecondsDue(), 0.0);
    w->StopCoroutine("r");

    auto& body = engine.CreateObject("body").AddComponent<RigidBody>();
    body.isKinematic = false;
    body.useGravity = true;
    const long frame = engine.time.frameCount;
    // 60 steps of 1/60 s move the clock by 1 s, well past the moment the half-second wait was due.
    for (int i = 0; i < 60; ++i) engine.PhysicsOnlyFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.time.frameCount, frame + 60);
    EXPECT_NEAR(engine.time.time, now + 1.0, 1e-5);
    EXPECT_LT(body.transform().position().y, -1.0f);
    EXPECT_TRUE(w->trace.empty());  // no Update, and the half-second wait not resumed
    EXPECT_EQ(w->ticks, 0);
    // A full frame picks up the overdue wait, after Update as usual. The timed call still has
    // about a second to go.
    engine.Frame();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"update", "game"}));
}

}  // namespace
}  // namespace tumble
