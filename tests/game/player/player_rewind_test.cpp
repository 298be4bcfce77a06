// The player's history and the rewind of its moves and falls.
#include "support/level_fixture.h"

#include "game/devices/ColorController.h"
#include "game/registration.h"
#include "platform/render/mesh_renderer.h"

namespace tumble::testing {
namespace {

class PlayerRewind : public LevelFixture {
protected:
    void Open(const std::vector<Vec3Int>& tiles, const std::string& controller = "{}", const std::string& extra = "") {
        ResetGameStatics();
        LoadSceneJson(LevelScene(tiles, controller, extra));
        Frame();
    }
    int Colour() { return PlayerScript::playerColorCon->thisColorIndex; }
    Rgba Shown() { return PlayerBody().gameObject().GetComponent<MeshRenderer>()->material.color; }
    static bool AllDirectionsOpen() {
        return PlayerScript::allowForward && PlayerScript::allowBack && PlayerScript::allowLeft && PlayerScript::allowRight;
    }
};

// Colour changes between moves stand in for paint pads: every colour change
// goes through the carrier's SetColor.
TEST_F(PlayerRewind, EachRewindUndoesOneMoveWithItsColourBackToTheStart) {
    Open(Floor(-1, 1, -1, 1), R"({"playerSpawnColorIndex": 1})");
    ASSERT_EQ(Colour(), 1);
    Play("W");
    PlayerScript::playerColorCon->SetColor(2);
    Play("D");
    PlayerScript::playerColorCon->SetColor(3);
    Play("S");
    PlayerScript::playerColorCon->SetColor(4);
    ASSERT_EQ(PlayerCell(), Vec3Int(1, 1, 0));
    ASSERT_EQ(PlayerScript::moveCount, 3);

    struct Step {
        Vec3Int cell;
        int colour;
        int count;
    };
    const Step steps[] = {
        {{1, 1, 1}, 3, 2},
        {{0, 1, 1}, 2, 1},
        {{0, 1, 0}, 1, 0},
        {{0, 1, 0}, 1, 0},  // nothing left to undo
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.count);
        Play("Z");
        EXPECT_EQ(PlayerCell(), s.cell);
        EXPECT_LT(Distance(PlayerBody().position(), Vec3(s.cell)), 1e-5f);
        EXPECT_EQ(Colour(), s.colour);
        EXPECT_EQ(Shown(), ColorController::colors[static_cast<size_t>(s.colour)]);
        EXPECT_EQ(PlayerScript::moveCount, s.count);
        EXPECT_EQ(Controller().moveCountText->text, std::to_string(s.count));
        EXPECT_EQ(Player().moveHistory.size(), static_cast<size_t>(s.count));
    }
    // The history left is that of the moves not undone, newest first.
    Play("WD");
    Play("Z");
    ASSERT_EQ(Player().moveHistory.size(), 1u);
    EXPECT_EQ(Player().moveHistory[0].direction, Direction::Forward);
}

TEST_F(PlayerRewind, RewindRollCountsDownOnlyWhenItEnds) {
    Open(Floor(-1, 1, -1, 1));
    Play("W");
    Controller().RewindButton();
    Frame();
    Frame();
    // The undone entry is gone at once; the counter waits for the roll.
    EXPECT_TRUE(Player().moveHistory.empty());
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_TRUE(PlayerScript::currentlyRewinding);
    EXPECT_FALSE(PlayerScript::detectTeleports);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_FALSE(PlayerScript::currentlyRewinding);
}

// An obstacle stands left of the start. Undoing a move, one that fell or
// one on the level, leaves the flags as the board around the start allows:
// the left closed again, the rest open.
TEST_F(PlayerRewind, UndoingAMoveLeavesTheFlagsAsTheBoardAroundTheCubeAllows) {
    struct Case {
        const char* what;
        std::vector<Vec3Int> tiles;
        Vec3Int afterMove;
    };
    const Case cases[] = {
        {"a fall two levels down", {{0, 0, 0}, {0, -2, 1}}, {0, -1, 1}},
        {"a roll on the level", {{0, 0, 0}, {0, 0, 1}}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.tiles, "{}", R"({"template": "obstacle", "position": [-1, 1, 0]})");
        ASSERT_FALSE(PlayerScript::allowLeft);
        Play("W");
        Seconds(0.2f);
        ASSERT_EQ(PlayerCell(), c.afterMove);
        ASSERT_EQ(PlayerScript::moveCount, 1);
        ASSERT_TRUE(AllDirectionsOpen());  // nothing stands around the cell moved to
        Controller().RewindButton();
        Frames(3);
        EXPECT_EQ(PlayerScript::moveCount, 1);
        ASSERT_TRUE(RunUntilRest());
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
        EXPECT_NEAR(PlayerBody().position().y, 1.0f, 1e-5f);
        EXPECT_EQ(PlayerScript::moveCount, 0);
        EXPECT_TRUE(Player().moveHistory.empty());
        EXPECT_FALSE(PlayerScript::allowLeft);
        EXPECT_TRUE(PlayerScript::allowForward && PlayerScript::allowBack && PlayerScript::allowRight);
    }
}

// Pressed while the cube rolls into a gap with nothing below: the rewind
// waits for the fall to undo itself (a second after the move began), then
// undoes the move before it. The fall is undone once, the move before once.
TEST_F(PlayerRewind, RewindPressedDuringAFallWithNoLandingWaitsForItsUndoThenUndoesTheMoveBefore) {
    Open({{0, 0, 0}, {0, 0, -1}});
    Play("S");
    Play("W");
    ASSERT_EQ(PlayerScript::moveCount, 2);
    Press(Key::W);
    Frames(4);
    Controller().RewindButton();
    EXPECT_TRUE(Controller().rewindRunning);
    EXPECT_TRUE(PlayerScript::restrictAllInput);
    // At 0.5 s the roll has ended and counted; the cube is still falling.
    Seconds(0.5f);
    EXPECT_TRUE(PlayerScript::isFall);
    EXPECT_EQ(PlayerScript::moveCount, 3);

    // The fall's own undo: back where the W into the gap began.
    int frames = 0;
    while (PlayerScript::isFall && frames < 60) {
        Frame();
        ++frames;
    }
    ASSERT_FALSE(PlayerScript::isFall);
    EXPECT_EQ(PlayerScript::moveCount, 2);
    EXPECT_EQ(Player().moveHistory.size(), 2u);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_TRUE(Controller().rewindRunning);

    // Then the rewind undoes the W before the fall.
    ASSERT_TRUE(RunUntilRest(3));
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(Controller().moveCountText->text, "1");
    EXPECT_EQ(Player().moveHistory.size(), 1u);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, -1));
    EXPECT_TRUE(AllDirectionsOpen());  // nothing stands around the cell
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    EXPECT_FALSE(Controller().rewindRunning);
    Seconds(1.0f);  // nothing more is undone
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, -1));
    // The next rewind undoes the S.
    Play("Z");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 0);
}

TEST_F(PlayerRewind, FallUndoneByItselfLeavesTheMovesBeforeItToRewind) {
    Open({{0, 0, 0}, {0, 0, -1}});
    Play("S");
    Play("W");
    Press(Key::W);
    Seconds(1.5f);
    ASSERT_FALSE(PlayerScript::isFall);
    ASSERT_EQ(PlayerScript::moveCount, 2);
    Play("ZZ");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_TRUE(Player().moveHistory.empty());
}

}  // namespace
}  // namespace tumble::testing
