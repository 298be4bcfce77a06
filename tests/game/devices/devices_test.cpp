// The goal, spikes, spinners and the spinning decoration, each on a small
// board the cube rolls across.
#include "game/board/block_scene.h"
#include "game/devices/ColorController.h"
#include "game/level/LevelState.h"
#include "game/level/MoveDriver.h"
#include "game/registration.h"

namespace tumble::testing {
namespace {

class Goal : public BlockFixture {};

TEST_F(Goal, OnlyTheCubeInTheGoalsColourWins) {
    struct Case {
        int playerColor;
        bool wins;
    };
    for (Case c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.playerColor);
        ResetGameStatics();
        BlockScene s;
        s.controller["playerSpawnColorIndex"] = c.playerColor;
        Load(s.Floor(0, 0, 0, 0).Tile(0, 0, 2).Put("goal-block", {0, 0, 1}, {{"ColorController", {{"thisColorIndex", 2}}}}));
        Frames(2);
        Play("W");
        EXPECT_EQ(Controller().isWin, c.wins);
        if (c.wins) {
            Json state = DumpLevelState(engine);
            EXPECT_EQ(state["stars"], 3);
            EXPECT_EQ(PlayerScript::moveCount, 1);
        } else {
            // Rolls over the goal like any cell.
            Play("W");
            EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 2));
        }
    }
}

TEST_F(Goal, APaintedCubeWinsWhenItComesBack) {
    Load(BlockScene().Floor(0, 0, 0, 0).Put("goal-block", {0, 0, 1}, {{"ColorController", {{"thisColorIndex", 1}}}}));
    Frames(2);
    Play("W");
    EXPECT_FALSE(Controller().isWin);
    PlayerScript::playerColorCon->SetColor(1);  // as a paint pad would
    Play("SW");
    EXPECT_TRUE(Controller().isWin);
    EXPECT_EQ(PlayerScript::moveCount, 3);
}

TEST_F(Goal, ABlockPushedOntoTheGoalNeverWins) {
    // The block has the goal's colour, and the cube's too.
    Load(BlockScene()
             .Floor(0, 0, 0, 1)
             .Put("goal-block", {0, 0, 2})
             .Tile(0, 0, 3)
             .Tile(0, 0, 4)
             .Put("moveable-box", {0, 1, 1}, {{"Body:ColorController", {{"thisColorIndex", 0}}}}));
    Frames(2);
    Play("W");
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 2));
    EXPECT_FALSE(Controller().isWin);
    Play("W");  // the cube reaches the goal and pushes the block on
    EXPECT_TRUE(Controller().isWin);
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 3));
}

class Spike : public BlockFixture {};

TEST_F(Spike, KnocksOutACubeOfItsOwnColourOnly) {
    struct Case {
        int playerColor;
        bool knocksOut;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.playerColor);
        ResetGameStatics();
        BlockScene s;
        s.controller["playerSpawnColorIndex"] = c.playerColor;
        Load(s.Floor(0, 0, 0, 2).Put("spike", {0, 1, 1}));  // red, index 1
        Frames(2);
        Play("W");
        if (c.knocksOut) {
            EXPECT_TRUE(PlayerScript::isFall);
            Seconds(1);
            EXPECT_LT(Player().transform().position().y, 0.0f);
            // Only a rewind brings it back, to the cell it rolled from.
            Play("Z");
            EXPECT_FALSE(PlayerScript::isFall);
            EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
            EXPECT_EQ(PlayerScript::moveCount, 0);
        } else {
            EXPECT_FALSE(PlayerScript::isFall);
            Play("W");
            EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 2));
        }
    }
}

TEST_F(Spike, LeavesACubeRewindingOffItAlone) {
    // A bullet can paint the cube on its way onto a spike: it set off in the
    // spike's colour and arrived in another, unharmed. Its rewind gives it
    // back the colour it set off in at once, still on the spike; the roll
    // back must take it home, not knock it out. Settled, and with the rewind
    // pressed as soon as the controls take it.
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick" : "settled");
        ResetGameStatics();
        BlockScene s;
        s.controller["playerSpawnColorIndex"] = 0;
        Load(s.Floor(0, 0, 0, 2).Put("spike", {0, 1, 1}));  // red, index 1
        Frames(2);
        // Set off red, painted black on the way: the move's entry says red.
        auto paintedOnTheWay = [&] { Player().moveHistory.front().colorIndex = 1; };
        if (quick) {
            MoveDriver driver("WZ", input);
            bool painted = false;
            for (int i = 0; i < 600 && !driver.Finished(engine); ++i) {
                driver.BeforeFrame(engine);
                Frame();
                if (!painted && !Player().moveHistory.empty()) {
                    ASSERT_EQ(driver.given(), 1u);  // before the rewind is pressed
                    paintedOnTheWay();
                    painted = true;
                }
            }
            ASSERT_TRUE(painted);
            ASSERT_TRUE(driver.failure().empty()) << driver.failure();
        } else {
            Play("W");  // black over a red spike: unharmed
            ASSERT_FALSE(PlayerScript::isFall);
            ASSERT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
            paintedOnTheWay();
            Play("Z");
        }
        EXPECT_FALSE(PlayerScript::isFall);
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
        EXPECT_EQ(PlayerScript::moveCount, 0);
        EXPECT_EQ(PlayerScript::playerColorCon->thisColorIndex, 1);
    }
}

class Spinner : public BlockFixture {};

TEST_F(Spinner, TurnsPrismsAQuarterTurnAndLeavesPlainBlocks) {
    struct Case {
        const char* block;
        bool clockwise;
        Vec3 euler;
    };
    const Case cases[] = {
        {"prism-block", true, {0, 90, 90}},
        {"prism-block", false, {0, 270, 90}},  // -90 reads back as 270
        {"moveable-box", true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.clockwise ? " clockwise" : " counter-clockwise"));
        ResetGameStatics();
        Load(BlockScene()
                 .Floor(0, 0, 0, 3)
                 .Put(c.block, {0, 1, 1})
                 .Put("spinner", {0, 1, 2}, {{"SpinnerScript", {{"isClockwise", c.clockwise}}}}));
        Play("W");
        EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 2));
        EXPECT_NEAR(Distance(BodyEuler(Block(0)), c.euler), 0.0f, 1e-3f);
        // The next push records the turned angle.
        Play("W");
        ASSERT_EQ(Block(0).moveHistory.count(1), 1u);
        EXPECT_EQ(Block(0).moveHistory.at(1).yRotation, static_cast<int>(c.euler.y));
    }
}

class RotateDecoration : public BlockFixture {};

TEST_F(RotateDecoration, TurnsAtItsRateWhateverTheFrameRateAndStopsWhilePaused) {
    Load(BlockScene().Floor(0, 0, 0, 0).Add(
        {{"name", "Gem"}, {"position", {3, 2, 3}}, {"components", {{{"type", "Rotate"}, {"rotateSpeed", 90}}}}}));
    Transform& gem = Find("Gem")->transform();
    Vec3 start = gem.eulerAngles();
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 30.0f);
    EXPECT_NEAR(gem.eulerAngles().y - start.y, 90.0f, 0.5f);
    Frames(60);
    EXPECT_NEAR(gem.eulerAngles().y - start.y, 180.0f, 0.5f);
    EXPECT_NEAR(gem.eulerAngles().x, 0.0f, 1e-3f);

    Controller().PauseButton();
    Frames(60);
    EXPECT_NEAR(gem.eulerAngles().y - start.y, 180.0f, 0.5f);
}

}  // namespace
}  // namespace tumble::testing
