// Trigger enter/leave as the game relies on them.
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

// Drives whole engine frames over small hand-placed scenes and checks what each object was told.
// Every object made by the fixture's Box carries a BoxCollider and a Sensor, which writes each
// enter and leave into a list that is never cleared, so the tests read its size and last entry as
// a running history. Moves and switches take effect for the sensors at the next engine.Frame().
// The last two tests add rigid bodies: one checks gravity, the other compares DriftFrames with
// single physics steps.
class Sensor : public BehaviourOf<Sensor> {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { events.push_back("leave " + other.gameObject().name); }
};

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override { engine.log.SetEcho(false); }
    // The default size is a unit cube, so a box at x reaches from x - 0.5 to x + 0.5. Solids get a
    // Sensor too, so both sides of an event can be checked.
    GameObject& Box(const std::string& name, Vec3 pos, bool trigger, Vec3 size = Vec3(1)) {
        auto& o = engine.CreateObject(name);
        o.transform().SetLocalPosition(pos);
        auto& c = o.AddComponent<BoxCollider>();
        c.isTrigger = trigger;
        c.size = size;
        o.AddComponent<Sensor>();
        return o;
    }
    // Only for objects made by Box, since the Sensor is used without a null check.
    std::vector<std::string>& Events(GameObject& o) { return o.GetComponent<Sensor>()->events; }
    Engine engine;
};

TEST_F(TriggerTest, EnterAndLeaveReachBothSides) {
    auto& t = Box("trigger", {0, 0, 0}, true);
    auto& m = Box("mover", {3, 0, 0}, false);
    engine.Frame();
    EXPECT_TRUE(Events(t).empty());
    // The mover now spans 0 to 1 and the trigger -0.5 to 0.5; at x = 3 they were well apart.
    m.transform().SetLocalPosition({0.5f, 0, 0});
    engine.Frame();
    EXPECT_EQ(Events(t), (std::vector<std::string>{"enter mover"}));
    EXPECT_EQ(Events(m), (std::vector<std::string>{"enter trigger"}));
    // Nothing has moved, so a standing overlap must not be announced again.
    engine.Frame();
    EXPECT_EQ(Events(t).size(), 1u);
    m.transform().SetLocalPosition({3, 0, 0});
    engine.Frame();
    EXPECT_EQ(Events(t).back(), "leave mover");
}

TEST_F(TriggerTest, TouchingFacesDoNotOverlapAndTwoSolidsGiveNothing) {
    auto& t = Box("trigger", {0, 0, 0}, true);
    // The faces meet exactly at x = 0.5, which does not count as an overlap. The two solids below
    // share half their width, but neither is a trigger.
    Box("touching", {1, 0, 0}, false);
    auto& a = Box("solidA", {5, 0, 0}, false);
    Box("solidB", {5.5f, 0, 0}, false);
    engine.Frame();
    EXPECT_TRUE(Events(t).empty());
    EXPECT_TRUE(Events(a).empty());
}

TEST_F(TriggerTest, DisablingEndsWithoutLeaveAndEnablingEnters) {
    auto& t = Box("trigger", {0, 0, 0}, true);
    auto& m = Box("mover", {0.2f, 0, 0}, false);
    engine.Frame();
    ASSERT_EQ(Events(t).size(), 1u);
    // Switching the collider off ends the overlap with no leave, so the count stays at 1.
    m.GetComponent<BoxCollider>()->enabled = false;
    engine.Frame();
    EXPECT_EQ(Events(t).size(), 1u);
    m.GetComponent<BoxCollider>()->enabled = true;
    engine.Frame();
    EXPECT_EQ(Events(t).back(), "enter mover");
    // Deactivating the whole object behaves the same way: the count stays at 2, and coming back
    // makes it 3.
    m.SetActive(false);
    engine.Frame();
    EXPECT_EQ(Events(t).size(), 2u);
    m.SetActive(true);
    engine.Frame();
    EXPECT_EQ(Events(t).size(), 3u);
    engine.Destroy(m);
    // Destruction is carried out by a frame, so the second one checks a step taken after the
    // object has gone.
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(Events(t).size(), 3u);
}

TEST_F(TriggerTest, AHushedColliderComesBackOnWithoutAnEnterAndLeavesAsUsual) {
    auto& t = Box("trigger", {0, 0, 0}, true);
    auto& m = Box("mover", {0.2f, 0, 0}, false);
    // Far enough away to hear nothing until the mover is sent there at the end.
    auto& late = Box("late", {8, 0, 0}, true);
    engine.Frame();
    ASSERT_EQ(Events(t).size(), 1u);
    BoxCollider& c = *m.GetComponent<BoxCollider>();
    c.enabled = false;
    engine.Frame();
    c.enabled = true;
    // Called after the collider is back on and before the frame whose step would otherwise report
    // the enter.
    engine.physics.Hush(c);
    engine.Frame();
    EXPECT_EQ(Events(t).size(), 1u);
    EXPECT_EQ(engine.physics.OverlapsOf(c).size(), 1u);  // the overlap stands, unheard
    // The hush is for that one step: what it meets later enters as ever.
    m.transform().SetLocalPosition({8, 0, 0});
    // One step gives both results: the overlap that began unheard still leaves, and the new one
    // with late enters.
    engine.Frame();
    EXPECT_EQ(Events(t).back(), "leave mover");
    EXPECT_EQ(Events(late), (std::vector<std::string>{"enter mover"}));
}

TEST_F(TriggerTest, TurnedBoxUsesItsTurnedExtent) {
    // Lying along x, this box reaches only 0.1 in z, and the probe starts at z = 1.1. A quarter
    // turn about y makes it reach 1.5.
    auto& t = Box("long", {0, 0, 0}, true, {3, 0.2f, 0.2f});
    auto& m = Box("probe", {0, 0, 1.2f}, false, {0.2f, 0.2f, 0.2f});
    engine.Frame();
    EXPECT_TRUE(Events(m).empty());
    t.transform().SetLocalRotation(AngleAxis(90, {0, 1, 0}));
    engine.Frame();
    EXPECT_EQ(Events(m), (std::vector<std::string>{"enter long"}));
}

TEST_F(TriggerTest, EventsComeInAFixedOrderAndPauseSkipsTheStep) {
    // Four wide, so it spans -2 to 2 and is clear of b, which starts at 4.5.
    auto& t = Box("trigger", {0, 0, 0}, true, {4, 1, 1});
    Box("b", {5, 0, 0}, false);
    Box("a", {6, 0, 0}, false);
    engine.Frame();
    engine.FindWithTag("");  // no-op lookup
    for (auto* o : {engine.activeScene()->Find("b"), engine.activeScene()->Find("a")}) o->transform().SetLocalPosition({0, 0, 0});
    // With time stopped the frame takes no physics step, so the overlaps made by the move go
    // unheard until time runs again.
    engine.time.timeScale = 0.0f;
    engine.Frame();
    EXPECT_TRUE(Events(t).empty());
    engine.time.timeScale = 1.0f;
    engine.Frame();
    // Creation order of the colliders decides, not names or positions.
    EXPECT_EQ(Events(t), (std::vector<std::string>{"enter b", "enter a"}));
}

TEST_F(TriggerTest, GravityMovesOnlyNonKinematicBodies) {
    auto& fall = engine.CreateObject("fall");
    auto& body = fall.AddComponent<RigidBody>();
    body.isKinematic = false;
    body.useGravity = true;
    auto& still = engine.CreateObject("still");
    // Left at a RigidBody's defaults, this one must not move at all, hence the exact comparison
    // below.
    still.AddComponent<RigidBody>();
    for (int i = 0; i < 60; ++i) engine.Frame();
    // A fall of half g t squared over one second is about 4.9; the tolerance leaves room for
    // moving in steps.
    EXPECT_NEAR(fall.transform().position().y, -9.81f * 0.5f, 0.2f);
    EXPECT_EQ(still.transform().position().y, 0.0f);
}

// Frames drifted at once end where the same frames stepped one by one end,
// to the bit, and only where nothing on the way could set off an event: a
// falling trigger with a box below it (or beside it, within the margin) is
// left to the step.
TEST_F(TriggerTest, DriftingFramesAtOnceEndsAsSteppingAndOnlyWhereNothingIsMet) {
    // Adds a falling body with a speed limit and returns it, so that a test can read and reset its
    // velocity.
    auto drop = [&](GameObject& o, float speed) {
        auto& body = o.AddComponent<RigidBody>();
        body.isKinematic = false;
        body.useGravity = true;
        body.maxSpeed = speed;
        return &body;
    };
    auto& a = Box("a", {0, 10, 0}, true);
    auto& b = Box("b", {0, 10, 5}, true);
    RigidBody* ba = drop(a, 6);
    RigidBody* bb = drop(b, 6);
    engine.Frame();
    // Taken after one frame, when the body is already moving, so the velocity has to be put back
    // along with the position for the rerun.
    const Vec3 start = a.transform().localPosition(), startSpeed = ba->velocity;
    ASSERT_TRUE(engine.DriftFrames(1.0f / 30.0f, 40));
    const Vec3 drifted = a.transform().position(), speed = ba->velocity;
    // The same from the same start, step by step.
    a.transform().SetLocalPosition(start);
    ba->velocity = startSpeed;
    // b has already drifted with a; made kinematic, it stays put while a is stepped again.
    bb->isKinematic = true;
    for (int i = 0; i < 40; ++i) engine.physics.Step(1.0f / 30.0f);
    // Exact equality on purpose: the drift has to give the same bits as 40 single steps.
    EXPECT_EQ(a.transform().position(), drifted);
    EXPECT_EQ(ba->velocity, speed);

    // Something below on the way, or just beside the path: nothing moves.
    a.transform().SetLocalPosition({0, 10, 0});
    ba->velocity = {0, 0, 0};
    // Straight below a. The fall over 40 frames of 1/30 s is about 6, and the gap between the
    // boxes is only 4, so they would meet.
    auto& below = Box("below", {0, 5, 0}, false);
    engine.Frame();
    // Read after the frame, which lets a fall a little by itself.
    const Vec3 before = a.transform().position();
    EXPECT_FALSE(engine.DriftFrames(1.0f / 30.0f, 40));
    EXPECT_EQ(a.transform().position(), before);
    // The sides are now 0.02 apart, so the boxes would pass without overlapping, but that is
    // within the margin and the drift is still refused.
    below.transform().SetLocalPosition({1.02f, 5, 0});
    EXPECT_FALSE(engine.DriftFrames(1.0f / 30.0f, 40));
    // Its collider off, the falling box meets nothing.
    a.GetComponent<BoxCollider>()->enabled = false;
    EXPECT_TRUE(engine.DriftFrames(1.0f / 30.0f, 40));
    EXPECT_LT(a.transform().position().y, before.y - 5.0f);
    EXPECT_TRUE(Events(a).empty());
}

}  // namespace
}  // namespace tumble
