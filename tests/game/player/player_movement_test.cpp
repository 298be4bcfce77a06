// The cube's roll, its queue, and falls with their landing or revert.
#include "support/level_fixture.h"

#include "game/devices/ColorController.h"
#include "game/registration.h"
#include "platform/physics/collider.h"

#include <cmath>

namespace tumble::testing {
namespace {

class PlayerMovement : public LevelFixture {
protected:
    void Open(const std::vector<Vec3Int>& tiles, const std::string& controller = "{}", const std::string& extra = "") {
        LoadSceneJson(LevelScene(tiles, controller, extra));
        Frame();
    }
    // An obstacle standing in `cell`, as extra scene text.
    static std::string Obstacle(Vec3Int cell) {
        return R"({"template": "obstacle", "position": [)" + std::to_string(cell.x) + "," + std::to_string(cell.y) + "," +
               std::to_string(cell.z) + "]}";
    }
    bool CollidersEnabled() {
        bool all = true;
        for (BoxCollider* c : Player().gameObject().GetComponentsInChildren<BoxCollider>()) all = all && c->enabled;
        return all;
    }
    bool CollidersDisabled() {
        bool none = true;
        for (BoxCollider* c : Player().gameObject().GetComponentsInChildren<BoxCollider>()) none = none && !c->enabled;
        return none;
    }
    static bool AllDirectionsOpen() {
        return PlayerScript::allowForward && PlayerScript::allowBack && PlayerScript::allowLeft && PlayerScript::allowRight;
    }
};

TEST_F(PlayerMovement, MoveCountsWhenBothSlideAndTurnHaveEnded) {
    Open(Floor(-1, 1, -1, 1), R"({"playerSpawnColorIndex": 2})");
    Press(Key::W);
    ASSERT_EQ(Player().moveHistory.size(), 1u);
    EXPECT_EQ(Player().moveHistory[0].direction, Direction::Forward);
    EXPECT_EQ(Player().moveHistory[0].yPos, 1);
    EXPECT_EQ(Player().moveHistory[0].colorIndex, 2);
    EXPECT_FALSE(PlayerScript::allowRotate);

    bool slideOrTurnWasRunning = true;
    int frames = 0;
    while (PlayerScript::moveCount == 0 && frames < 120) {
        slideOrTurnWasRunning = Player().movePlayerToTargetPos || Player().rotateToTargetRotation;
        Frame();
        ++frames;
        if (PlayerScript::moveCount == 0) continue;
        EXPECT_FALSE(Player().movePlayerToTargetPos);
        EXPECT_FALSE(Player().rotateToTargetRotation);
    }
    ASSERT_EQ(PlayerScript::moveCount, 1);
    // The end step waits for both; it runs a frame after the last of them stopped.
    EXPECT_FALSE(slideOrTurnWasRunning);
    EXPECT_NEAR(frames / 60.0, 0.25, 3.0 / 60);
    EXPECT_TRUE(PlayerScript::allowRotate);
    EXPECT_LT(Distance(PlayerBody().position(), Vec3(0, 1, 1)), 1e-5f);
    EXPECT_LT(Distance(Player().transform().position(), Vec3(0, 1, 1)), 0.001f);
    EXPECT_LT(Distance(Player().transform().eulerAngles(), Vec3(90, 0, 0)), 0.01f);
    EXPECT_EQ(Player().moveHistory.size(), 1u);
    EXPECT_EQ(Controller().moveCountText->text, "1");
}

// Each direction's roll: where it lands and which way the top face turns.
TEST_F(PlayerMovement, EachDirectionRollsOneCellTopFaceFirst) {
    struct Case {
        Key key;
        Direction direction;
        Vec3 cell;
        Vec3 topAfter;  // where the face that was on top points afterwards
    };
    const Case cases[] = {
        {Key::W, Direction::Forward, {0, 1, 1}, {0, 0, 1}},
        {Key::S, Direction::Back, {0, 1, -1}, {0, 0, -1}},
        {Key::D, Direction::Right, {1, 1, 0}, {1, 0, 0}},
        {Key::A, Direction::Left, {-1, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        ResetGameStatics();
        Open(Floor(-1, 1, -1, 1));
        Press(c.key);
        ASSERT_TRUE(RunUntilRest());
        EXPECT_LT(Distance(PlayerBody().position(), c.cell), 1e-5f);
        EXPECT_EQ(Player().moveHistory.at(0).direction, c.direction);
        EXPECT_LT(Distance(Player().transform().up(), c.topAfter), 1e-4f);
    }
}

// An obstacle in the next cell closes that direction.
TEST_F(PlayerMovement, RefusedMoveLeavesNoTraceAndFreesThePlayerAtOnce) {
    struct Case {
        Key key;
        Vec3Int blocked;
        bool* flag;
    };
    const Case cases[] = {{Key::W, {0, 1, 1}, &PlayerScript::allowForward},
                          {Key::S, {0, 1, -1}, &PlayerScript::allowBack},
                          {Key::A, {-1, 1, 0}, &PlayerScript::allowLeft},
                          {Key::D, {1, 1, 0}, &PlayerScript::allowRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        ResetGameStatics();
        Open(Floor(-1, 1, -1, 1), "{}", Obstacle(c.blocked));
        Vec3 target = Player().targetPos;
        // The level is at rest: the move is taken, and refused, in the frame of the key.
        Press(c.key);
        EXPECT_FALSE(*c.flag);
        EXPECT_TRUE(PlayerScript::allowRotate);
        EXPECT_FALSE(PlayerScript::currentlyRewinding);
        EXPECT_TRUE(PlayerScript::moveQueue.empty());
        EXPECT_TRUE(Player().moveHistory.empty());
        EXPECT_FALSE(Player().movePlayerToTargetPos);
        EXPECT_FALSE(Player().rotateToTargetRotation);
        EXPECT_EQ(Player().targetPos, target);
        Frames(30);
        EXPECT_EQ(PlayerScript::moveCount, 0);
        EXPECT_EQ(Player().transform().position(), Vec3(0, 1, 0));
        EXPECT_EQ(Player().transform().rotation(), Quat(1, 0, 0, 0));
    }
}

TEST_F(PlayerMovement, RefusedMoveLeavesNothingToRewind) {
    Open(Floor(-1, 1, -1, 1), "{}", Obstacle({1, 1, 1}));
    Play("D");
    ASSERT_FALSE(PlayerScript::allowForward);
    Press(Key::W);
    ASSERT_TRUE(RunUntilRest(1));
    EXPECT_EQ(PlayerScript::moveCount, 1);
    Play("Z");
    // The rewind undid the D, not a phantom W.
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_TRUE(Player().moveHistory.empty());
}

TEST_F(PlayerMovement, TwoMovesOfOneFrameQueueInKeyOrderAndRunOneAfterTheOther) {
    Open(Floor(-1, 1, -1, 1));
    input.PressKey(Key::D);  // the order of presses within a frame does not matter ...
    input.PressKey(Key::W);
    Frame();
    // ... the keys are read W, A, S, D.
    ASSERT_EQ(Player().moveHistory.size(), 1u);
    EXPECT_EQ(Player().moveHistory[0].direction, Direction::Forward);
    ASSERT_EQ(PlayerScript::moveQueue.size(), 1u);
    EXPECT_EQ(PlayerScript::moveQueue[0].direction, Direction::Right);
    EXPECT_EQ(PlayerScript::moveQueue[0].yPos, 1);
    EXPECT_FALSE(PlayerScript::moveQueue[0].isRewind);

    for (int i = 0; i < 120 && PlayerScript::moveCount == 0; ++i) {
        Frame();
        if (PlayerScript::moveCount == 0) {
            EXPECT_EQ(PlayerScript::moveQueue.size(), 1u);
        }
    }
    ASSERT_EQ(PlayerScript::moveCount, 1);
    // The first move's end step ran in this frame's task step: the second waits for the next frame.
    EXPECT_EQ(PlayerScript::moveQueue.size(), 1u);
    EXPECT_TRUE(PlayerScript::allowRotate);
    Frame();
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    EXPECT_FALSE(PlayerScript::allowRotate);
    EXPECT_EQ(Player().moveHistory.at(0).direction, Direction::Right);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 2);
}

// The landing search runs from under the target down to lowestBlockHeight
// (-30 in the player template) inclusive.
TEST_F(PlayerMovement, FallLandsOnTheFirstSupportBelowDownToTheLowestHeight) {
    struct Case {
        int supportHeight;
        bool lands;
    };
    const Case cases[] = {{-1, true}, {-3, true}, {-30, true}, {-31, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supportHeight);
        ResetGameStatics();
        Open({{0, 0, 0}, {0, c.supportHeight, 1}, {0, c.supportHeight - 5, 1}}, R"({"playerSpawnColorIndex": 4})");
        size_t mapSize = Controller().allowedLocations.size();
        Press(Key::W);
        EXPECT_TRUE(PlayerScript::isFall);
        EXPECT_TRUE(PlayerScript::restrictAllInput);
        EXPECT_FALSE(AllDirectionsOpen());
        EXPECT_TRUE(CollidersDisabled());
        ASSERT_TRUE(RunUntilRest(12));
        // Looking for support adds nothing to the map.
        EXPECT_EQ(Controller().allowedLocations.size(), mapSize);
        if (c.lands) {
            EXPECT_EQ(PlayerScript::moveCount, 1);
            EXPECT_NEAR(PlayerBody().position().y, static_cast<float>(c.supportHeight + 1), 1e-6f);
            EXPECT_EQ(PlayerCell(), Vec3Int(0, c.supportHeight + 1, 1));
            ASSERT_EQ(Player().moveHistory.size(), 1u);
            EXPECT_EQ(Player().moveHistory[0].direction, Direction::Forward);
            EXPECT_EQ(Player().moveHistory[0].yPos, 1);  // the height the fall began at
            EXPECT_EQ(Player().moveHistory[0].colorIndex, 4);
            EXPECT_FALSE(PlayerScript::isFall);
            EXPECT_TRUE(AllDirectionsOpen());
            EXPECT_TRUE(CollidersEnabled());
            EXPECT_FALSE(PlayerScript::restrictAllInput);
        } else {
            EXPECT_EQ(PlayerScript::moveCount, 0);
            EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
            EXPECT_TRUE(Player().moveHistory.empty());
        }
    }
}

TEST_F(PlayerMovement, FallWithNoLandingIsUndoneOneSecondAfterTheMoveStarted) {
    Open({{0, 0, 0}, {0, 0, -1}});
    Play("SW");
    ASSERT_EQ(PlayerScript::moveCount, 2);
    size_t mapSize = Controller().allowedLocations.size();
    Press(Key::W);  // into the gap; the revert is due 60 frames after this one
    Frames(54);
    // The roll ended and counted; the cube is falling out.
    EXPECT_TRUE(PlayerScript::isFall);
    EXPECT_EQ(PlayerScript::moveCount, 3);
    EXPECT_EQ(Player().moveHistory.size(), 3u);
    EXPECT_LT(Player().transform().position().y, 0.0f);
    Frames(8);
    EXPECT_FALSE(PlayerScript::isFall);
    EXPECT_EQ(PlayerScript::moveCount, 2);
    EXPECT_EQ(Controller().moveCountText->text, "2");
    EXPECT_EQ(Player().moveHistory.size(), 2u);
    EXPECT_EQ(Player().transform().position(), Vec3(0, 1, 0));
    EXPECT_LT(Distance(PlayerBody().position(), Vec3(0, 1, 0)), 1e-5f);
    EXPECT_EQ(Controller().allowedLocations.size(), mapSize);
    EXPECT_TRUE(AllDirectionsOpen());  // nothing stands around the cell
    EXPECT_TRUE(PlayerScript::allowRotate);
    // Input comes back once the undo has settled, as after a rewind.
    EXPECT_TRUE(PlayerScript::restrictAllInput);
    ASSERT_TRUE(RunUntilRest(1));
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    // The cube is felt again where it stood (what it stands in hears no
    // second arrival: see the toggle-button rows of the rest round trips);
    // justFell stays set until the next roll begins.
    EXPECT_TRUE(CollidersEnabled());
    EXPECT_TRUE(PlayerScript::justFell);
    Frames(30);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 2);

    Press(Key::S);
    EXPECT_TRUE(CollidersEnabled());
    EXPECT_FALSE(PlayerScript::justFell);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, -1));
    EXPECT_EQ(PlayerScript::moveCount, 3);
}

TEST_F(PlayerMovement, LevelDataCanRaiseTheLowestLandingHeight) {
    AddPlayerTemplate("player-shallow", [](Json& doc) {
        for (Json& c : doc["children"][0]["components"])
            if (c["type"] == "PlayerScript") c["lowestBlockHeight"] = -3;
    });
    Open({{0, 0, 0}, {0, -4, 1}}, R"({"player": "player-shallow"})");
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

// Physics cannot put the body exactly 0.1 from its landing height, so the
// test turns gravity off, lets the cube hover over its landing cell, and
// places it by hand.
TEST_F(PlayerMovement, LandingTestFiresWithinExactlyATenthOfTheLandingHeight) {
    const float tenth = 0.1f;
    const float beyond = std::nextafter(tenth, 1.0f);
    struct Case {
        float bodyY;
        bool lands;
    };
    const Case cases[] = {{tenth, true}, {-tenth, true}, {beyond, false}, {-beyond, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyY);
        ResetGameStatics();
        Open({{0, 0, 0}, {0, -1, 1}});  // landing height 0
        engine.physics.gravity = {0, 0, 0};
        Press(Key::W);
        for (int i = 0; i < 60 && !PlayerScript::allowRotate; ++i) Frame();
        ASSERT_TRUE(PlayerScript::isFall);
        ASSERT_EQ(PlayerBody().position().y, 1.0f);
        Transform& outer = *Player().transform().parent();
        float y = c.bodyY;
        for (int i = 0; i < 200 && PlayerBody().position().y != c.bodyY; ++i) {
            outer.SetPosition({0, y, 0});
            float got = PlayerBody().position().y;
            if (got != c.bodyY) y = std::nextafter(y, got < c.bodyY ? 1.0f : -1.0f);
        }
        ASSERT_EQ(PlayerBody().position().y, c.bodyY);
        Frame();
        EXPECT_EQ(PlayerScript::isFall, !c.lands);
        if (c.lands) {
            EXPECT_NEAR(PlayerBody().position().y, 0.0f, 1e-6f);
            EXPECT_TRUE(AllDirectionsOpen());
            EXPECT_TRUE(CollidersEnabled());
        } else {
            EXPECT_EQ(PlayerBody().position().y, c.bodyY);
        }
    }
}

TEST_F(PlayerMovement, FallDropsEveryQueuedMoveAndReadsNoKeysUntilItLands) {
    Open({{0, 0, 0}, {0, -2, 1}, {1, -2, 1}, {0, -2, 2}});
    input.PressKey(Key::W);
    input.PressKey(Key::A);
    input.PressKey(Key::S);
    Frame();
    ASSERT_TRUE(PlayerScript::isFall);
    EXPECT_EQ(PlayerScript::moveQueue.size(), 2u);
    Frame();
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    Press(Key::D);
    EXPECT_TRUE(PlayerScript::moveQueue.empty());
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, -1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(Player().moveHistory.size(), 1u);
    // Landed: keys are read again, and moves go from the new height.
    // (A roll begun within 0.1 s of the landing would be released early by
    // the landing's delayed reset, so wait that out first.)
    Seconds(0.2f);
    Play("D");
    EXPECT_EQ(PlayerCell(), Vec3Int(1, -1, 1));
    EXPECT_EQ(Player().moveHistory.at(0).yPos, -1);
    EXPECT_EQ(PlayerScript::moveCount, 2);
}

TEST_F(PlayerMovement, PauseFreezesARollAndResumeFinishesIt) {
    Open(Floor(-1, 1, -1, 1));
    Press(Key::W);
    Frames(4);
    Controller().PauseButton();
    EXPECT_TRUE(Controller().pausePanel->activeSelf());
    EXPECT_EQ(PlayerScript::posAtPause, Vec3Int(0, 1, 0));
    Vec3 pos = Player().transform().position();
    Quat rot = Player().transform().rotation();
    ASSERT_GT(pos.z, 0.0f);
    ASSERT_LT(pos.z, 1.0f);
    input.PressKey(Key::D);
    Frames(90);
    EXPECT_EQ(Player().transform().position(), pos);
    EXPECT_EQ(Player().transform().rotation(), rot);
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_TRUE(PlayerScript::moveQueue.empty());  // keys are not read while paused

    Controller().ResumeButton();
    EXPECT_FALSE(Controller().pausePanel->activeSelf());
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 1);
}

}  // namespace
}  // namespace tumble::testing
