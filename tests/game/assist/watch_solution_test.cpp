// Watching the solution: the level starts again and its stored solution
// plays through the real controls at normal speed, up to the win, while the
// player's own move keys are kept out of it; the completion panel says so.
#include "game/assist/assist_fixture.h"

namespace tumble::testing {
namespace {

class WatchSolution : public AssistFixture {};

TEST_F(WatchSolution, TheStoredSolutionPlaysFromTheStartToTheWin) {
    for (const char* file : {"level-02.json", "level-03.json", "level-05.json"}) {
        SCOPED_TRACE(file);
        int level = Level(file);
        std::string solution = StoredSolution(level);
        LoadBuildIndex(level);
        Play(solution.substr(0, 2) + "Z");
        Assist().WatchSolutionButton();
        Frame();  // the level loads again
        ASSERT_EQ(PlayerScript::moveCount, 0);
        ASSERT_TRUE(Assist().Replaying());
        EXPECT_TRUE(Assist().solutionWatched());
        EXPECT_FALSE(Assist().CanUndoRestart());

        long frames = 0;
        while (!Controller().isWin && frames < 60L * 120) {
            // The player's keys do not get in: the solution still wins.
            if (frames % 7 == 0) input.PressKey(frames % 2 ? Key::A : Key::S);
            Frame();
            ++frames;
        }
        ASSERT_TRUE(Controller().isWin);
        EXPECT_EQ(DumpLevelState(engine)["stars"], 3);
        EXPECT_EQ(PlayerScript::moveCount + 1, static_cast<int>(solution.size()));
        // Normal speed: each roll takes its quarter of a second.
        EXPECT_GE(frames, static_cast<long>(solution.size() - 1) * 15);
        RunUntilRest();
        Frame();  // the replay sees the level at rest before this frame
        EXPECT_FALSE(Assist().Replaying());
        EXPECT_EQ(Assist().assistsUsedText->text, "Solution watched");
        // The engine has its input back.
        EXPECT_EQ(engine.inputSource(), &input);
    }
}

TEST_F(WatchSolution, TheHintsUsedBeforeAreStillNamed) {
    int level = Level("level-01.json");
    LoadBuildIndex(level);
    Assist().HintButton();
    WaitForHint();
    ASSERT_EQ(Assist().hintsUsed(), 1);
    Assist().WatchSolutionButton();
    Frame();
    while (!Controller().isWin) Frame();
    RunUntilRest();
    EXPECT_EQ(Assist().assistsUsedText->text, "Hints used: 1, Solution watched");
}

TEST_F(WatchSolution, LeavingTheLevelStopsIt) {
    int level = Level("level-03.json");
    LoadBuildIndex(level);
    Assist().WatchSolutionButton();
    Frame();
    Seconds(0.5f);
    ASSERT_TRUE(Assist().Replaying());
    Controller().HomeButton();
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 0);
    EXPECT_EQ(engine.inputSource(), &input);
    EXPECT_FALSE(static_cast<bool>(engine.fastForward));
}

}  // namespace
}  // namespace tumble::testing
