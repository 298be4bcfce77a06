// Keys, swipes, two-finger pan and pinch, read through scripted input.
#include "support/level_fixture.h"

#include "game/player/CameraScript.h"
#include "game/registration.h"
#include "platform/render/camera.h"

#include <optional>

namespace tumble::testing {
namespace {

const Vec2 kCentre{360, 640};

class PlayerInput : public LevelFixture {
protected:
    // A level whose player is `player` (a template name).
    void Open(const std::string& player = "player") {
        ResetGameStatics();
        LoadSceneJson(LevelScene(Floor(-1, 1, -1, 1), R"({"player": ")" + player + "\"}"));
        Frame();
    }
    // A player whose camera rig starts turned by `yaw` degrees.
    std::string PlayerWithYaw(float yaw) {
        std::string name = "player-yaw-" + std::to_string(static_cast<int>(yaw));
        AddPlayerTemplate(name, [yaw](Json& doc) { doc["children"][1]["rotation"] = {0, yaw, 0}; });
        return name;
    }
    std::string KeyboardPlayer() {
        AddPlayerTemplate("player-keyboard", [](Json& doc) {
            for (Json& c : doc["children"][0]["components"])
                if (c["type"] == "PlayerScript") c["isKeyboard"] = true;
        });
        return "player-keyboard";
    }
    CameraScript& Rig() { return *CameraRig().gameObject().GetComponent<CameraScript>(); }
    float Yaw() { return CameraRig().eulerAngles().y; }
    // Plays the scripted input out, then one empty frame.
    void RunInput() {
        while (!input.Idle()) Frame();
        Frame();
    }
    // The direction the last swipe queued, if any (it starts on the frame the touch ends).
    std::optional<Direction> Queued() {
        if (Player().moveHistory.empty()) return std::nullopt;
        return Player().moveHistory[0].direction;
    }
};

// The player template's SWIPE_THRESHOLD is 40 pixels; a swipe must exceed it.
TEST_F(PlayerInput, SwipeMustBeLongerThanTheThresholdOnOneAxis) {
    struct Case {
        Vec2 drag;
        std::optional<Direction> move;
    };
    const Case cases[] = {
        {{0, 40}, std::nullopt},
        {{0, 41}, Direction::Forward},
        {{40, 0}, std::nullopt},
        {{41, 0}, Direction::Right},
        {{0, -41}, Direction::Back},
        {{-41, 0}, Direction::Left},
        {{40, -40}, std::nullopt},
        {{30, -41}, Direction::Back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drag.x << "," << c.drag.y);
        Open();
        input.Swipe(kCentre, kCentre + c.drag, 4);
        RunInput();
        EXPECT_EQ(Queued(), c.move);
        EXPECT_LE(Player().moveHistory.size(), 1u);
    }
}

TEST_F(PlayerInput, SwipeEndingOnTheRewindButtonMakesNoMove) {
    Open();
    Controller().TouchEnterRewindButton();
    input.Swipe(kCentre, kCentre + Vec2(0, 200), 3);
    RunInput();
    EXPECT_EQ(Queued(), std::nullopt);
    Controller().TouchExitRewindButton();
    input.Swipe(kCentre, kCentre + Vec2(0, 200), 3);
    RunInput();
    EXPECT_EQ(Queued(), Direction::Forward);
}

TEST_F(PlayerInput, CancelledTouchMakesNoSwipe) {
    Open();
    input.At(0).touches = {{0, TouchPhase::Began, kCentre, {0, 0}}};
    input.At(1).touches = {{0, TouchPhase::Canceled, kCentre + Vec2(0, 200), {0, 200}}};
    RunInput();
    EXPECT_EQ(Queued(), std::nullopt);
}

TEST_F(PlayerInput, SwipeIsReadThroughTheRigsYaw) {
    struct Case {
        float yaw;
        Vec2 drag;
        Direction move;
    };
    const Case cases[] = {
        {0, {100, 30}, Direction::Right},   {0, {30, 100}, Direction::Forward},
        {0, {0, -100}, Direction::Back},    {0, {-100, 0}, Direction::Left},
        {90, {0, 100}, Direction::Right},   {90, {100, 0}, Direction::Back},
        {180, {0, 100}, Direction::Back},   {180, {100, 0}, Direction::Left},
        {270, {0, 100}, Direction::Left},   {270, {100, 0}, Direction::Forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " drag " << c.drag.x << "," << c.drag.y);
        Open(PlayerWithYaw(c.yaw));
        ASSERT_NEAR(std::remainder(Yaw() - c.yaw, 360.0f), 0, 1e-3f);
        input.Swipe(kCentre, kCentre + c.drag, 4);
        RunInput();
        EXPECT_EQ(Queued(), c.move);
    }
}

TEST_F(PlayerInput, KeysMoveAlongTheWorldAxesWhateverTheYaw) {
    Open(PlayerWithYaw(90));
    Press(Key::W);
    EXPECT_EQ(Queued(), Direction::Forward);
}

// Arrow keys ask for panSpeed (20) x 300 degrees per second, the left one
// first, which the rig clamps to its clampPanSpeed (240). On a touch player the touch step runs next and, with no finger
// down, sets the speed back to 0 on the same frame.
TEST_F(PlayerInput, ArrowKeysTurnTheRigOfAKeyboardPlayer) {
    struct Case {
        bool keyboard;
        std::vector<Key> held;
        float speedY;
    };
    const Case cases[] = {
        {true, {}, 0},
        {true, {Key::LeftArrow}, 240},
        {true, {Key::RightArrow}, -240},
        {true, {Key::LeftArrow, Key::RightArrow}, 240},
        {false, {Key::LeftArrow}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keyboard " << c.keyboard << ", keys held " << c.held.size());
        Open(c.keyboard ? KeyboardPlayer() : "player");
        float yaw = Yaw();
        for (Key k : c.held) input.HoldKey(k);
        input.At(0);  // a frame even with nothing held
        Frame();
        EXPECT_FLOAT_EQ(Rig().speedY, c.speedY);
        EXPECT_NEAR(std::remainder(Yaw() - yaw, 360.0f), c.speedY / 60, 1e-3f);
    }
}

// Pinching: the field of view grows by the loss of finger spacing times
// zoomSpeed (0.05), kept within 20..90 degrees. The level starts at 60.
TEST_F(PlayerInput, PinchZoomsWithinTwentyAndNinetyDegrees) {
    struct Case {
        float spacingFrom, spacingTo;
        float fieldOfView;
    };
    const Case cases[] = {
        {400, 300, 65},   // closer: wider
        {300, 400, 55},   // apart: narrower
        {1500, 100, 90},  // would be 130
        {100, 1100, 20},  // would be 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spacingFrom << " -> " << c.spacingTo);
        Open();
        ASSERT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 60);
        auto pair = [](float spacing) { return std::pair{kCentre - Vec2(spacing / 2, 0), kCentre + Vec2(spacing / 2, 0)}; };
        auto [a0, b0] = pair(c.spacingFrom);
        auto [a1, b1] = pair(c.spacingTo);
        input.TwoFingers(a0, b0, a1, b1, 6);
        RunInput();
        EXPECT_NEAR(engine.MainCamera()->fieldOfView, c.fieldOfView, 1e-3f);
        EXPECT_EQ(Queued(), std::nullopt);
        EXPECT_NEAR(Yaw(), 0, 1e-3f);  // the fingers' sideways moves cancel out
    }
}

// A sideways two-finger drag turns the rig by the fingers' mean x movement
// times the "Camera Pan Speed" setting times panSpeed (20); the rig keeps
// its turn speed within clampPanSpeed (240) and stores the clamped value.
TEST_F(PlayerInput, TwoFingerDragTurnsTheRigWithinItsClamp) {
    struct Case {
        float panSetting;
        float speedY;
    };
    const Case cases[] = {{0, 0}, {0.5f, 100}, {100, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panSetting);
        engine.settings().SetFloat("Camera Pan Speed", c.panSetting);
        Open();
        // Both fingers move 10 pixels to the right per frame, four frames.
        input.TwoFingers({200, 600}, {500, 600}, {240, 600}, {540, 600}, 5);
        Frame();  // both began
        for (int i = 0; i < 4; ++i) {
            Frame();
            EXPECT_FLOAT_EQ(Rig().speedY, c.speedY);
        }
        EXPECT_NEAR(Yaw(), 4 * c.speedY / 60, 1e-3f);
        Frame();  // both ended: the drag stops
        EXPECT_EQ(Rig().speedY, 0);
    }
}

TEST_F(PlayerInput, FingerLeftOverFromATwoFingerGestureNeverSwipes) {
    Open();
    Vec2 a = kCentre - Vec2(100, 0), b = kCentre + Vec2(100, 0);
    input.At(0).touches = {{0, TouchPhase::Began, a, {0, 0}}, {1, TouchPhase::Began, b, {0, 0}}};
    input.At(1).touches = {{0, TouchPhase::Ended, a, {0, 0}}, {1, TouchPhase::Moved, b, {0, 0}}};
    // Finger 1 goes on alone with a long drag and ends.
    input.At(2).touches = {{1, TouchPhase::Moved, b + Vec2(0, 150), {0, 150}}};
    input.At(3).touches = {{1, TouchPhase::Ended, b + Vec2(0, 300), {0, 150}}};
    RunInput();
    EXPECT_EQ(Queued(), std::nullopt);
    // A frame without touches ends the gesture: the next swipe counts.
    input.Swipe(kCentre, kCentre + Vec2(0, 300), 3);
    RunInput();
    EXPECT_EQ(Queued(), Direction::Forward);
}

TEST_F(PlayerInput, KeyboardOnlyPlayerIgnoresTouches) {
    Open(KeyboardPlayer());
    input.Swipe(kCentre, kCentre + Vec2(0, 300), 3);
    RunInput();
    EXPECT_EQ(Queued(), std::nullopt);
    Press(Key::D);
    EXPECT_EQ(Queued(), Direction::Right);
}

TEST_F(PlayerInput, NothingIsReadWhileInputIsRestricted) {
    Open();
    engine.settings().SetFloat("Camera Pan Speed", 10);
    PlayerScript::restrictAllInput = true;  // as a fall, rewind or launch does
    input.PressKey(Key::W);
    Frame();
    input.Swipe(kCentre, kCentre + Vec2(0, 300), 3);
    RunInput();
    input.TwoFingers({200, 600}, {500, 600}, {300, 600}, {700, 600}, 4);
    RunInput();
    EXPECT_EQ(Queued(), std::nullopt);
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    EXPECT_NEAR(Yaw(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 60);
}

}  // namespace
}  // namespace tumble::testing
