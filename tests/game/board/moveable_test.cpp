// Pushing blocks: the push entry, chains, falls to a lower cell and off the
// board, the per-move history, and the rewind of each kind of push.
#include "game/board/block_scene.h"
#include "game/devices/ColorController.h"
#include "game/level/LevelState.h"
#include "game/registration.h"

#include <algorithm>
#include <cmath>

namespace tumble::testing {
namespace {

using History = std::map<int32_t, MoveableScript::MoveHistoryItem>;

void ExpectEntry(const History& h, int32_t move, Direction dir, int32_t color, int32_t yRot, int32_t height) {
    auto it = h.find(move);
    ASSERT_NE(it, h.end()) << "no entry under move " << move;
    EXPECT_EQ(it->second.direction, dir);
    EXPECT_EQ(it->second.colorIndex, color);
    EXPECT_EQ(it->second.yRotation, yRot);
    EXPECT_EQ(it->second.height, height);
}

class BlockPush : public BlockFixture {};

TEST_F(BlockPush, RollingIntoABlockPushesItDuringTheRoll) {
    Load(BlockScene().Floor(0, 0, 0, 3).Put("moveable-box", {0, 1, 1}));
    // Standing next to the block pushes nothing.
    Frames(30);
    EXPECT_TRUE(Block(0).moveHistory.empty());
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 1));

    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 2));  // snapped exactly
    EXPECT_FALSE(Block(0).stillMoving);
    // Keyed by the count during the pusher's roll, before it advanced.
    ASSERT_EQ(Block(0).moveHistory.size(), 1u);
    ExpectEntry(Block(0).moveHistory, 0, Direction::Forward, 3, 0, 1);

    Json blocks = DumpLevelState(engine)["blocks"];
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]["cell"], Json::array({0, 1, 2}));
    EXPECT_EQ(blocks[0]["history"], Json({{"0", {2, 3, 0, 1}}}));
    EXPECT_EQ(blocks[0]["isFall"], false);
    EXPECT_EQ(blocks[0]["moveCountAtSpawnTime"], -2);
}

TEST_F(BlockPush, ABlockPushedIntoABlockMovesItInTurn) {
    // The pushed block's rear collider enters the pusher block while it
    // slides; that contact must be ignored, or the first block would bounce.
    Load(BlockScene().Floor(0, 0, 0, 4).Put("moveable-box", {0, 1, 1}).Put("moveable-box", {0, 1, 2}));
    Play("W");
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 2));
    EXPECT_EQ(RootPos(Block(1)), Vec3(0, 1, 3));
    ExpectEntry(Block(0).moveHistory, 0, Direction::Forward, 3, 0, 1);
    ExpectEntry(Block(1).moveHistory, 0, Direction::Forward, 3, 0, 1);
    EXPECT_EQ(Block(0).moveHistory.size(), 1u);
    EXPECT_FALSE(engine.log.Contains("BIG BUG"));

    Play("Z");
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 1));
    EXPECT_EQ(RootPos(Block(1)), Vec3(0, 1, 2));
    EXPECT_TRUE(Block(0).moveHistory.empty());
    EXPECT_TRUE(Block(1).moveHistory.empty());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(BlockPush, AChainOfBlocksKeepsUpWithBackToBackRolls) {
    // Each block must have come to rest before the cube's next roll starts,
    // or it would still be busy when the next push reaches it.
    BlockScene s;
    s.Floor(0, 0, 0, 8);
    for (int z = 1; z <= 4; ++z) s.Put("moveable-box", {0, 1, static_cast<float>(z)});
    Load(s);
    Play("WW");
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cell(Block(i)), Vec3Int(0, 1, static_cast<int>(i) + 3));
        EXPECT_EQ(Block(i).moveHistory.size(), 2u);
        EXPECT_EQ(Block(i).moveHistory.count(1), 1u);
    }
}

// A collider put straight into the block's trigger volume is no pusher on
// its way into the cell: whatever its tag and name, nothing moves. Only the
// cube rolling into the cell, or a block sliding into it, pushes.
struct PushCase {
    const char* tag;
    const char* name;
};

TEST_F(BlockPush, AColliderThatDoesNotMoveIntoTheCellPushesNothing) {
    const PushCase cases[] = {
        {"Player Collider", "Front"},   {"Player Collider", "Back"}, {"Moveable Collider", "Left"},
        {"Moveable Collider", "Right"}, {"Moveable Collider", "Top"}, {"Center Collider", "Front"},
        {"", "Right"},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " / " + c.name);
        ResetGameStatics();
        Load(BlockScene()
                 .Floor(2, 4, 2, 4)
                 .Put("moveable-box", {3, 1, 3})
                 .Add({{"name", c.name}, {"tag", c.tag}, {"position", {8, 1, 8}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}}}}}));
        engine.activeScene()->Find(c.name)->transform().SetPosition({3, 1, 3});
        RunUntilRest();
        Frames(5);
        EXPECT_EQ(RootPos(Block(0)), Vec3(3, 1, 3));
        EXPECT_TRUE(Block(0).moveHistory.empty());
    }
}

class BlockFall : public BlockFixture {};

TEST_F(BlockFall, FallsToTheFirstSupportedCellBelowAndRecordsTheHeightItLeft) {
    // Keys (0, 0, 2), (0, -1, 2), (0, -2, 2) absent, (0, -3, 2) present.
    Load(BlockScene().Floor(0, 0, 0, 1).Put("moveable-box", {0, 1, 1}).Tile(0, -3, 2));
    Play("W");
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, -2, 2));  // snapped to the landing height
    EXPECT_FALSE(Block(0).isFall);
    EXPECT_TRUE(CollidersOn(Block(0)));
    ASSERT_EQ(Block(0).moveHistory.size(), 1u);
    ExpectEntry(Block(0).moveHistory, 0, Direction::Forward, 3, 0, 1);
    // The landing gave input back to the player and disarmed the landings.
    EXPECT_TRUE(PlayerScript::allowRotate);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    EXPECT_FALSE(Block(0).disintegration->destroyOnObstructedLanding);

    // The rewind lifts it in its landing column to the height it left, then slides it back.
    Controller().RewindButton();
    for (int i = 0; i < 120 && RootPos(Block(0)).y == -2.0f; ++i) Frame();
    EXPECT_FLOAT_EQ(RootPos(Block(0)).y, 1.0f);
    EXPECT_GT(RootPos(Block(0)).z, 1.5f);  // still in its landing column
    RunUntilRest();
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 1));
    EXPECT_TRUE(Block(0).moveHistory.empty());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 0);
}

TEST_F(BlockFall, TheSearchForSupportEndsAtHeightMinusForty) {
    struct Case {
        int key;
        bool lands;
    };
    for (Case c : {Case{-40, true}, Case{-41, false}}) {
        SCOPED_TRACE(c.key);
        ResetGameStatics();
        Load(BlockScene().Floor(0, 0, 0, 1).Put("moveable-box", {0, 1, 1}).Tile(0, c.key, 2));
        Play("W");
        if (c.lands) {
            ASSERT_TRUE(RunUntilRest(12));
            EXPECT_EQ(RootPos(Block(0)), Vec3(0, -39, 2));
            EXPECT_FALSE(Block(0).isFall);
        } else {
            EXPECT_TRUE(Block(0).isFall);
            Seconds(1);
            EXPECT_LT(RootPos(Block(0)).y, 0.0f);
        }
    }
}

TEST_F(BlockFall, ABlockPushedOffTheBoardDisintegratesAndTheRewindBringsItBack) {
    Load(BlockScene().Floor(0, 1, 0, 1).Put("moveable-box", {0, 1, 1}));
    Block(0).colorCon->SetColor(2);
    Play("W");
    MoveableScript& b = Block(0);
    EXPECT_TRUE(b.isFall);
    ASSERT_EQ(Controller().moveables.size(), 1u);  // stays in the list, never destroyed
    ExpectEntry(b.moveHistory, 0, Direction::Forward, 2, 0, 1);
    Seconds(1.5f);
    EXPECT_TRUE(b.disintegration->doneDisintegrating);
    EXPECT_LT(Alpha(b), 0.05f);
    EXPECT_LT(RootPos(b).y, 0.0f);  // falling freely
    EXPECT_FALSE(CollidersOn(b));

    Play("Z");
    EXPECT_FALSE(b.isFall);
    EXPECT_EQ(RootPos(b), Vec3(0, 1, 1));  // the cell the push left, at the push height
    EXPECT_FLOAT_EQ(Alpha(b), 1.0f);
    EXPECT_EQ(b.colorCon->thisColorIndex, 2);
    EXPECT_NEAR(Distance(BodyEuler(b), Vec3(0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_TRUE(CollidersOn(b));
    EXPECT_TRUE(b.moveHistory.empty());
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));

    // Solid again: the next roll pushes it.
    Play("W");
    EXPECT_TRUE(b.isFall);
    ExpectEntry(b.moveHistory, 0, Direction::Forward, 2, 0, 1);
}

class BlockRewind : public BlockFixture {};

TEST_F(BlockRewind, RestoresColourAndTurnAtOnceThenSlidesBack) {
    // A prism pushed onto a clockwise spinner is turned there; a paint
    // after the push changes its colour. The rewind undoes both.
    Load(BlockScene()
             .Floor(0, 0, 0, 3)
             .Put("prism-block", {0, 1, 1})
             .Put("spinner", {0, 1, 2}, {{"SpinnerScript", {{"isClockwise", true}}}}));
    MoveableScript& b = Block(0);
    Play("W");
    EXPECT_NEAR(BodyEuler(b).y, 90.0f, 1e-3f);
    ExpectEntry(b.moveHistory, 0, Direction::Forward, 4, 0, 1);
    b.colorCon->SetColor(1);

    Controller().RewindButton();
    for (int i = 0; i < 10 && b.colorCon->thisColorIndex == 1; ++i) Frame();
    ASSERT_TRUE(PlayerScript::currentlyRewinding);
    // Colour and pose come back in the rewind step, while the cube's rewind
    // roll is under way and before the block's slide.
    EXPECT_EQ(b.colorCon->thisColorIndex, 4);
    EXPECT_NEAR(Distance(BodyEuler(b), Vec3(0, 0, 90)), 0.0f, 1e-3f);
    EXPECT_EQ(RootPos(b), Vec3(0, 1, 2));
    RunUntilRest();
    EXPECT_EQ(RootPos(b), Vec3(0, 1, 1));
    EXPECT_TRUE(b.moveHistory.empty());
}

TEST_F(BlockRewind, AfterTheCubeWasKnockedOutTheBlockFindsItsPushUnderTheLoweredCount) {
    // The cube pushes the block and is knocked out by a spike of its colour
    // in the same cell; the fall revert lowers the count before the blocks' turn.
    BlockScene s;
    s.controller["playerSpawnColorIndex"] = 1;
    Load(s.Floor(0, 0, 0, 2).Put("moveable-box", {0, 1, 1}).Put("spike", {0, 1, 1}));
    Frames(2);
    input.PressKey(Key::W);
    Seconds(1);
    ASSERT_TRUE(PlayerScript::isFall);
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 2));
    ExpectEntry(Block(0).moveHistory, 0, Direction::Forward, 3, 0, 1);
    Play("Z");
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 1));
    EXPECT_TRUE(Block(0).moveHistory.empty());
}

TEST_F(BlockRewind, ARewindPressedEarlyInAPushingRollUndoesThatPush) {
    // The rewind waits for the second push to end, then undoes it: the
    // block goes back one cell and its entry goes with it, so pushing it
    // again in the same move number finds no entry there.
    Load(BlockScene().Floor(0, 0, 0, 5).Put("moveable-box", {0, 1, 1}));
    Play("WWZW");
    EXPECT_EQ(PlayerScript::moveCount, 2);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 2));
    EXPECT_EQ(Cell(Block(0)), Vec3Int(0, 1, 3));
    EXPECT_EQ(std::count(engine.log.Lines().begin(), engine.log.Lines().end(), "BIG BUG"), 0);
    ASSERT_EQ(Block(0).moveHistory.size(), 2u);
    ExpectEntry(Block(0).moveHistory, 1, Direction::Forward, 3, 0, 1);
}

TEST_F(BlockRewind, ARewindWithoutAnEntryForTheMoveLeavesTheBlockAlone) {
    Load(BlockScene().Floor(0, 1, 0, 3).Put("moveable-box", {0, 1, 1}));
    Play("WD");  // pushed in move 0 only
    ASSERT_EQ(Block(0).moveHistory.size(), 1u);
    Play("Z");   // undoes move 1
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 2));
    EXPECT_EQ(Block(0).moveHistory.size(), 1u);
    EXPECT_TRUE(engine.log.Contains("1"));  // the history size goes to the log
    Play("Z");   // undoes move 0
    EXPECT_EQ(RootPos(Block(0)), Vec3(0, 1, 1));
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(BlockRewind, ABlockCreatedInTheMoveBeingUndoneDisintegratesWhereItStands) {
    Load(BlockScene().Floor(0, 1, 0, 2));
    Play("W");
    // As a launch tube does: a copy under the level root, stamped with the count.
    GameController& gc = Controller();
    GameObject& copy = engine.Instantiate(*engine.FindTemplate("moveable-box"), {1, 1, 2}, Quat(1, 0, 0, 0), &gc.LevelRoot());
    MoveableScript* b = copy.GetComponentInChildren<MoveableScript>();
    b->moveCountAtSpawnTime = PlayerScript::moveCount;
    gc.moveables.push_back(b);
    Frame();
    Play("Z");
    Seconds(1.5f);
    EXPECT_TRUE(b->isFall);
    EXPECT_EQ(gc.moveables.size(), 1u);
    EXPECT_LT(Alpha(*b), 0.05f);
    EXPECT_FALSE(CollidersOn(*b));
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

}  // namespace
}  // namespace tumble::testing
