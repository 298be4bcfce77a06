// Direction gates: the player's detectors close and open its direction
// flags for obstacles and gates on layer 9, with the timing the rules give.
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

TEST_F(Gates, PlainObstacleClosesOnlyOnceTheRollHasEnded) {
    BlockScene s = Board();
    s.Put("obstacle", {0, 1, 2});
    Open(s);
    bool heldMidRoll = false;
    RollEndFrame(Key::W, [&] {
        if (!PlayerScript::allowRotate && PlayerScript::restrictAllInput) {
            heldMidRoll = true;
            EXPECT_TRUE(PlayerScript::allowForward) << "closed before the roll ended";
        }
    });
    EXPECT_TRUE(heldMidRoll);
    ASSERT_TRUE(RunUntilRest(1));
    EXPECT_FALSE(PlayerScript::allowForward);
    EXPECT_TRUE(PlayerScript::allowBack && PlayerScript::allowLeft && PlayerScript::allowRight);
    Play("W");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
}

TEST_F(Gates, LeavingOpensNoEarlierThanTheFrameAfterThePlayerIsIdle) {
    for (const char* tpl : {"obstacle", "gate-red"}) {
        SCOPED_TRACE(tpl);
        BlockScene s = Board();
        s.Put(tpl, {0, 1, 2});
        Open(s);
        Play("W");
        ASSERT_FALSE(PlayerScript::allowForward);
        RollEndFrame(Key::A);
        // The end step of the roll ran in this frame: still closed, input held.
        EXPECT_FALSE(PlayerScript::allowForward);
        EXPECT_TRUE(PlayerScript::restrictAllInput);
        int waited = 0;
        while (!PlayerScript::allowForward && waited < 10) {
            Frame();
            ++waited;
        }
        EXPECT_GE(waited, 1);
        EXPECT_LE(waited, 2);
        EXPECT_FALSE(PlayerScript::restrictAllInput);
        Play("W");
        EXPECT_EQ(PlayerCell(), Vec3Int(-1, 1, 2));
    }
}

// During a rewind roll only a gate of another colour closing changes a flag.
TEST_F(Gates, RewindRollIgnoresObstaclesAndLeavingButNotAGateClosing) {
    BlockScene s = Board();
    s.Put("gate-red", {0, 1, 2});
    s.Put("obstacle", {1, 1, 1});
    Open(s);
    Play("W");  // at (0, 1, 1): gate ahead, obstacle to the right
    ASSERT_FALSE(PlayerScript::allowForward);
    ASSERT_FALSE(PlayerScript::allowRight);

    Play("Z");  // rolls back to (0, 1, 0), leaving both: nothing opens
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_FALSE(PlayerScript::allowForward);
    EXPECT_FALSE(PlayerScript::allowRight);
}

TEST_F(Gates, RewindRollBackToAGateClosesItButNotToAnObstacle) {
    BlockScene s = Board();
    s.Put("gate-red", {0, 1, 2});
    s.Put("obstacle", {1, 1, 1});
    Open(s);
    Play("WS");  // to (0, 1, 1), then back to (0, 1, 0): both open again
    ASSERT_TRUE(PlayerScript::allowForward);
    ASSERT_TRUE(PlayerScript::allowRight);

    Play("Z");  // the rewind roll goes forward to (0, 1, 1) again
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_FALSE(PlayerScript::allowForward);
    EXPECT_TRUE(PlayerScript::allowRight);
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
