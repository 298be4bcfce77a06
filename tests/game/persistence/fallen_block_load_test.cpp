// Blocks re-created by a load stay where the record puts them until the
// player moves; one saved out of play comes back out of play. Found by the
// soak: a block re-created at an angle off the quarter turns (the angle its
// disintegration had spun it to) touched its own trigger with its turned
// side colliders and pushed itself; two such blocks saved at one spot pushed
// each other; either way a bogus push went into the history and a later
// rewind left the block standing in mid-air. And a block out of play that
// was never pushed (a launched block taken back by a rewind of its launch)
// came back standing wherever it had been.
#include "game/board/MoveableScript.h"
#include "game/persistence/SaveController.h"
#include "support/level_fixture.h"

namespace tumble::testing {
namespace {

class FallenBlockLoad : public LevelFixture {
protected:
    // Floor x 0..2, z 0..1, the cube spawned at (1,1,0). Saves and loads a
    // record of the cube at (1,1,1) after one forward move that pushed the
    // blocks in `moveablesInfo` off the board.
    void LoadAfterOnePush(const std::string& moveablesInfo) {
        LoadSceneJson(LevelScene(Floor(0, 2, 0, 1), R"({"spawnPos": [1, 1, 0]})"));
        Frames(2);
        SaveInfo info;
        info.playerPosition = {1, 1, 1};
        info.moveCount = 1;
        info.playerMoveHistory_Directions = {static_cast<int32_t>(Direction::Forward)};
        info.playerMoveHistory_heights = {1};
        info.playerMoveHistory_playerColorIndexes = {0};
        info.moveablesInfo = moveablesInfo;
        ASSERT_TRUE(SaveController::SaveGame(engine.dataDir, 2, info, engine.log));
        Play("L");
    }
};

TEST_F(FallenBlockLoad, ComesBackFallenAtAnySpunAngleAndARewindRecoversIt) {
    struct Case {
        int kind;  // 0 plain block, 1 reflector
        int angle;
    };
    const Case cases[] = {{0, 0}, {0, 33}, {0, 45}, {0, 107}, {1, 0}, {1, 33}, {1, 212}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", angle " + std::to_string(c.angle));
        // The block was pushed forward off the board from (1,1,1) and has
        // dropped to y -3.
        ASSERT_NO_FATAL_FAILURE(
            LoadAfterOnePush(std::to_string(c.kind) + ",1_-3_2," + std::to_string(c.angle) + ",1,3,-2:0,2,3,0,1"));
        ASSERT_EQ(Controller().moveables.size(), 1u);
        MoveableScript& block = *Controller().moveables[0];
        Seconds(1.5f);
        EXPECT_TRUE(block.isFall);
        EXPECT_FALSE(block.stillMoving);
        ASSERT_EQ(block.moveHistory.size(), 1u) << "the block pushed itself";
        EXPECT_EQ(block.moveHistory.begin()->first, 0);

        Play("Z");
        EXPECT_FALSE(block.isFall);
        EXPECT_TRUE(block.moveHistory.empty());
        EXPECT_EQ(GameController::RoundedVectorInt(block.transform().parent()->position()), Vec3Int(1, 1, 1));
        EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 0));
    }
}

TEST_F(FallenBlockLoad, NeverPushedComesBackOutOfPlayAndStaysThere) {
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 1), R"({"spawnPos": [1, 1, 0]})"));
    Frames(2);
    SaveInfo info;
    info.playerPosition = {1, 1, 0};
    info.moveablesInfo = "0,4_2_1,0,1,3,-2";  // above nothing, out of play, no pushes
    ASSERT_TRUE(SaveController::SaveGame(engine.dataDir, 2, info, engine.log));
    Play("L");
    ASSERT_EQ(Controller().moveables.size(), 1u);
    MoveableScript& block = *Controller().moveables[0];
    Seconds(1.5f);
    EXPECT_TRUE(block.isFall);
    Play("Z");
    EXPECT_TRUE(block.isFall) << "nothing to recover it to";
}

TEST_F(FallenBlockLoad, TwoAtOneSpotDoNotPushEachOther) {
    ASSERT_NO_FATAL_FAILURE(LoadAfterOnePush("0,1_-3_2,33,1,3,-2:0,2,3,0,1;0,1_-3_2,291,1,3,-2:0,2,3,0,1"));
    ASSERT_EQ(Controller().moveables.size(), 2u);
    Seconds(1);
    for (MoveableScript* block : Controller().moveables) {
        EXPECT_TRUE(block->isFall);
        EXPECT_EQ(block->moveHistory.size(), 1u) << "pushed by the other one";
    }
}

TEST_F(FallenBlockLoad, StandingAtAnOddAngleStaysPut) {
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 2), R"({"spawnPos": [0, 1, 0]})"));
    Frames(2);
    SaveInfo info;
    info.playerPosition = {0, 1, 0};
    info.moveablesInfo = "0,1_1_1,45,0,3,-2;1,2_1_2,33,0,0,-2";
    ASSERT_TRUE(SaveController::SaveGame(engine.dataDir, 2, info, engine.log));
    Play("L");
    ASSERT_EQ(Controller().moveables.size(), 2u);
    Seconds(1);
    for (MoveableScript* block : Controller().moveables) {
        EXPECT_FALSE(block->isFall);
        EXPECT_TRUE(block->moveHistory.empty()) << "the block pushed itself";
    }
}

}  // namespace
}  // namespace tumble::testing
