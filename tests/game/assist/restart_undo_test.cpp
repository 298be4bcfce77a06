// Undoing a restart: the level left is played again from the start, unseen
// and at once, and comes back as it was (redo list included); the offer
// ends with the first move in the restarted level, and a won level offers
// nothing.
#include "game/assist/assist_fixture.h"

namespace tumble::testing {
namespace {

class RestartUndo : public AssistFixture {
protected:
    // The confirmed restart, as the warning panel gives it.
    void ConfirmRestart() {
        Controller().RestartButtonPress();
        ASSERT_TRUE(Controller().warningPanel->activeSelf()) << "the restart asks first";
        Controller().OnYesButton();
        Frame();
        // The restarted level takes its controls once it has started.
        Frame();
    }
};

TEST_F(RestartUndo, GivesBackTheStateBeforeTheRestart) {
    struct Case {
        std::string level;
        size_t moves;  // of the stored solution
        int rewinds;   // then taken back, to leave something to redo
    };
    const Case cases[] = {
        {"level-02.json", 6, 0},  // the block pushed twice
        {"level-02.json", 6, 1},
        {"level-05.json", 5, 0},  // teleporters
        {"level-06.json", 7, 2},  // paint
        {"level-04.json", 8, 2},  // launch tubes, and rewinds across a launch
    };
    for (const Case& c : cases) {
        int level = Level(c.level);
        std::string moves = StoredSolution(level).substr(0, c.moves) + std::string(static_cast<size_t>(c.rewinds), 'Z');
        SCOPED_TRACE(c.level + " " + moves);
        LoadBuildIndex(level);
        Play(moves);
        Json before = State();
        std::vector<TimelineStep> redo = Assist().timeline().redo();

        ConfirmRestart();
        EXPECT_EQ(PlayerScript::moveCount, 0);
        ASSERT_TRUE(Assist().CanUndoRestart());
        ASSERT_TRUE(Assist().undoRestartButton->activeSelf());

        Assist().UndoRestartButton();
        // The whole replay runs inside the next frame, before it is shown.
        Frame();
        EXPECT_TRUE(LevelAtRest(engine));
        EXPECT_FALSE(Assist().Replaying());
        EXPECT_FALSE(Assist().undoRestartButton->activeSelf());
        EXPECT_EQ(State(), before);
        ASSERT_EQ(Assist().timeline().redo().size(), redo.size());
        for (size_t i = 0; i < redo.size(); ++i) EXPECT_EQ(Assist().timeline().redo()[i].letters, redo[i].letters);
        Play(std::string(redo.size(), 'Y'));
        EXPECT_FALSE(LogHas("gave up")) << "every redo was given";
    }
}

// A restart reloads the scene of the build list, so these play shipped levels.
TEST_F(RestartUndo, TheSpaceKeyRestartCanBeUndoneToo) {
    int level = Level("level-03.json");
    LoadBuildIndex(level);
    Play(StoredSolution(level).substr(0, 4) + "Z");
    Json before = State();
    Press(Key::Space);
    Frame();
    Frame();
    ASSERT_EQ(PlayerScript::moveCount, 0);
    Assist().UndoRestartButton();
    Frame();
    EXPECT_EQ(State(), before);
}

TEST_F(RestartUndo, TheOfferEndsWithTheFirstMove) {
    int level = Level("level-02.json");
    std::string solution = StoredSolution(level);
    LoadBuildIndex(level);
    Play(solution.substr(0, 4));
    ConfirmRestart();
    ASSERT_TRUE(Assist().CanUndoRestart());
    Play(solution.substr(0, 1));
    Vec3Int after = PlayerCell();
    EXPECT_FALSE(Assist().CanUndoRestart());
    EXPECT_FALSE(Assist().undoRestartButton->activeSelf());
    Assist().UndoRestartButton();
    Frame();
    EXPECT_EQ(PlayerCell(), after);
    EXPECT_EQ(PlayerScript::moveCount, 1);
}

TEST_F(RestartUndo, NothingIsOfferedAfterAWinOrOnAnotherLevel) {
    int level = Level("level-01.json");
    LoadBuildIndex(level);
    Play(StoredSolution(level));
    ASSERT_TRUE(Controller().isWin);
    Controller().Restart();  // the completion panel's Replay
    Frame();
    EXPECT_FALSE(Assist().CanUndoRestart());

    Play("W");
    Controller().LoadNextLevel();
    Frame();
    EXPECT_FALSE(Assist().CanUndoRestart());
}

}  // namespace
}  // namespace tumble::testing
