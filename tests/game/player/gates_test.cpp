// Direction gates: the player's direction flags are what its detectors see
// of obstacles and gates on layer 9 whenever the cube stands still; a gate
// of another colour closes its direction at once, even mid-roll.
#include "game/board/block_scene.h"

#include "game/devices/ColorController.h"
#include "game/level/LevelState.h"
#include "game/player/DetectorScript.h"
#include "platform/data/content_loader.h"
#include "support/shipped_level.h"

namespace tumble::testing {
namespace {

class Gates : public BlockFixture {
protected:
    // The player starts at (0, 1, 0) on a 5 x 6 floor, black (index 0).
    // Gates stand at least two cells away from the start: the player takes
    // its colour only on its first frame, after the first trigger events.
    static BlockScene Board() {
        BlockScene s;
        s.Floor(-2, 2, -2, 3);
        return s;
    }
    void Open(BlockScene& s) {
        Load(s);
        ASSERT_TRUE(RunUntilRest(1));
    }
    // Presses the key and runs frames until the roll has ended (the frame of its end step).
    int RollEndFrame(Key k, const std::function<void()>& eachFrame = {}) {
        int before = PlayerScript::moveCount;
        Press(k);
        int frames = 1;
        while (PlayerScript::moveCount == before && frames < 60) {
            if (eachFrame) eachFrame();
            Frame();
            ++frames;
        }
        EXPECT_NE(PlayerScript::moveCount, before) << "the roll did not end";
        return frames;
    }
};

TEST_F(Gates, GateOfThePlayersColourLetsItThrough) {
    BlockScene s = Board();
    s.Put("gate-black", {0, 1, 2});
    Open(s);
    Play("W");
    EXPECT_TRUE(PlayerScript::allowForward);
    Play("WW");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 3));
    EXPECT_TRUE(PlayerScript::allowForward && PlayerScript::allowBack);
}

TEST_F(Gates, GateOfAnotherColourClosesAtOnceEvenMidRoll) {
    BlockScene s = Board();
    s.Put("gate-red", {0, 1, 2});
    Open(s);
    // Rolling to (0, 1, 1): the front detector reaches the gate during the roll.
    bool closedMidRoll = false;
    RollEndFrame(Key::W, [&] {
        if (!PlayerScript::allowRotate && !PlayerScript::allowForward) closedMidRoll = true;
    });
    EXPECT_TRUE(closedMidRoll);
    EXPECT_FALSE(PlayerScript::restrictAllInput);  // a gate does not hold input back
    ASSERT_TRUE(RunUntilRest(1));
    Play("W");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(Player().moveHistory.size(), 1u);
}

TEST_F(Gates, PlainObstacleClosesItsDirectionWhenTheRollEnds) {
    BlockScene s = Board();
    s.Put("obstacle", {0, 1, 2});
    Open(s);
    bool closedMidRoll = false;
    RollEndFrame(Key::W, [&] {
        if (!PlayerScript::allowRotate && !PlayerScript::allowForward) closedMidRoll = true;
    });
    EXPECT_FALSE(closedMidRoll) << "an obstacle met on the way closed its direction";
    // The end step of the roll ran in this frame and took the flags from there.
    EXPECT_FALSE(PlayerScript::allowForward);
    EXPECT_TRUE(PlayerScript::allowBack && PlayerScript::allowLeft && PlayerScript::allowRight);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    ASSERT_TRUE(RunUntilRest(1));
    Play("W");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_EQ(PlayerScript::moveCount, 1);
}

TEST_F(Gates, LeavingOpensNothingMidRollAndOpensWhenTheRollEnds) {
    for (const char* tpl : {"obstacle", "gate-red"}) {
        SCOPED_TRACE(tpl);
        ResetGameStatics();
        BlockScene s = Board();
        s.Put(tpl, {0, 1, 2});
        Open(s);
        Play("W");
        ASSERT_FALSE(PlayerScript::allowForward);
        bool openedMidRoll = false;
        RollEndFrame(Key::A, [&] {
            if (!PlayerScript::allowRotate && PlayerScript::allowForward) openedMidRoll = true;
        });
        EXPECT_FALSE(openedMidRoll);
        // The end step of the roll ran in this frame: open, with nothing ahead.
        EXPECT_TRUE(PlayerScript::allowForward);
        EXPECT_FALSE(PlayerScript::restrictAllInput);
        Play("W");
        EXPECT_EQ(PlayerCell(), Vec3Int(-1, 1, 2));
    }
}

// A rewind roll ends with the flags the board around its cell allows,
// whatever its detectors swept past on the way (a gate of another colour
// still closes at once, so a stale closed flag would show here).
TEST_F(Gates, RewindRollEndsWithTheFlagsTheBoardAroundItAllows) {
    struct Case {
        const char* moves;  // played before the rewind
        Vec3Int cellAfter;
        bool forward;  // the red gate at (0, 1, 2) is ahead of (0, 1, 1)
        bool right;    // the obstacle at (1, 1, 1) is right of it
    };
    const Case cases[] = {
        {"W", {0, 1, 0}, true, true},    // back away from both: both open
        {"WS", {0, 1, 1}, false, false}, // back next to both: both closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        ResetGameStatics();
        BlockScene s = Board();
        s.Put("gate-red", {0, 1, 2});
        s.Put("obstacle", {1, 1, 1});
        Open(s);
        Play(c.moves);
        // Before the rewind the two flags are the other way round.
        ASSERT_EQ(PlayerScript::allowForward, !c.forward);
        ASSERT_EQ(PlayerScript::allowRight, !c.right);
        Play("Z");
        EXPECT_EQ(PlayerCell(), c.cellAfter);
        EXPECT_EQ(PlayerScript::allowForward, c.forward);
        EXPECT_EQ(PlayerScript::allowRight, c.right);
        EXPECT_TRUE(PlayerScript::allowBack && PlayerScript::allowLeft);
    }
}

TEST_F(Gates, CollidersOnOtherLayersAreIgnoredWhateverTheirTag) {
    BlockScene s = Board();
    // A red "gate" and a plain box, both off layer 9.
    s.Add(Json::parse(R"({"name": "Not A Gate", "tag": "Gate", "layer": 0, "position": [0, 1, 2],
        "components": [{"type": "ColorController", "thisColorIndex": 1}, {"type": "BoxCollider", "size": [0.8, 0.8, 0.8]}]})"));
    s.Add(Json::parse(R"({"name": "Box", "layer": 3, "position": [1, 1, 1],
        "components": [{"type": "BoxCollider", "size": [0.8, 0.8, 0.8]}]})"));
    Open(s);
    Play("W");
    EXPECT_TRUE(PlayerScript::allowForward);
    EXPECT_TRUE(PlayerScript::allowRight);
    Play("D");
    EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 1));
}

// Floor devices (buttons, pads, teleporters) keep their trigger volumes
// within 0.2 of the cube's centre height and some react to any collider
// leaving them; obstacles reach 0.4 above it. The detectors sit between.
TEST_F(Gates, DetectorsPassAboveFloorDevicesButMeetObstacles) {
    BlockScene s = Board();
    Open(s);
    float centre = Player().transform().position().y;
    int detectors = 0;
    for (DetectorScript* d : Player().gameObject().GetComponentsInChildren<DetectorScript>()) {
        SCOPED_TRACE(d->gameObject().name);
        ++detectors;
        const Collider* c = d->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger);
        EXPECT_TRUE(d->gameObject().tag.empty());
        Aabb b = c->WorldBounds();
        EXPECT_GT(b.min.y, centre + 0.2f + 0.03f);
        EXPECT_LT(b.max.y, centre + 0.4f - 0.03f);
    }
    EXPECT_EQ(detectors, 4);
}

TEST_F(Gates, DetectorsSeeTheNextCellButNotTheOneBeyond) {
    BlockScene s = Board();
    s.Put("obstacle", {0, 1, 2});
    s.Put("obstacle", {2, 1, 0});
    s.Put("obstacle", {-1, 1, -1});  // diagonal
    Open(s);
    EXPECT_TRUE(PlayerScript::allowForward && PlayerScript::allowBack && PlayerScript::allowLeft &&
                PlayerScript::allowRight);
    EXPECT_EQ(DumpLevelState(engine)["statics"]["allowForward"], true);
}

// The shipped gates level: the red gate bars the short way, the black one
// lets the black cube round the middle wall.
class GatesLevel : public LevelFixture {
protected:
    static int BuildIndex() { return BuildIndexOf("level-03.json"); }
    static std::string Solution() { return StoredSolution("level-03.json"); }
};

TEST_F(GatesLevel, TheStoredSolutionWinsWithThreeStars) {
    LoadBuildIndex(BuildIndex());
    Play(Solution());
    Json state = DumpLevelState(engine);
    EXPECT_EQ(state["isWin"], true);
    EXPECT_EQ(state["stars"], 3);
    EXPECT_EQ(PlayerScript::moveCount, static_cast<int>(Solution().size()));
}

TEST_F(GatesLevel, TheRedGateBarsTheShortWay) {
    LoadBuildIndex(BuildIndex());
    Play("WWWWWW");
    EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 2));
    EXPECT_EQ(PlayerScript::moveCount, 2);
    EXPECT_FALSE(Controller().isWin);
}

}  // namespace
}  // namespace tumble::testing
