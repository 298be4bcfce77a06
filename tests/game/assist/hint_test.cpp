// Hints: the arrow shows the first move of a shortest solution from where
// the cube stands (the solver's distance to a win drops by one along it),
// lost positions say so, and the search leaves the running level alone,
// on a worker or in slices on the game thread.
#include "game/assist/GameStatics.h"
#include "game/assist/Solver.h"
#include "game/assist/assist_fixture.h"

namespace tumble::testing {
namespace {

class Hint : public AssistFixture {
protected:
    // The move the shown arrow points along, as its letter ('\0' for none).
    char ArrowLetter() {
        GameObject* arrow = Assist().shownArrow();
        if (!arrow) return '\0';
        Transform* sprite = arrow->transform().GetChild(0);
        if (!sprite) return '\0';
        Quat q = sprite->rotation();
        // The sprite points along its +x and faces along its -z: up, to the camera.
        EXPECT_NEAR(glm::dot(q * Vec3(0, 0, -1), Vec3(0, 1, 0)), 1.0f, 1e-4f) << "the arrow lies flat, facing up";
        Vec3 along = q * Vec3(1, 0, 0);
        const std::pair<char, Vec3> letters[] = {{'W', {0, 0, 1}}, {'S', {0, 0, -1}}, {'D', {1, 0, 0}}, {'A', {-1, 0, 0}}};
        for (const auto& [letter, dir] : letters)
            if (glm::dot(along, dir) > 0.999f) return letter;
        ADD_FAILURE() << "the arrow points along no move";
        return '\0';
    }
    // The shortest number of moves to a win from where `moves` lead. The
    // solver plays on this thread: the running level's statics are kept aside.
    long Distance(int level, const std::string& moves) {
        GameStatics kept = GameStatics::Capture();
        Solver solver;
        std::string error;
        EXPECT_TRUE(solver.Open(engine.contentDir, error)) << error;
        SolveResult r = solver.Solve(level, moves, {});
        kept.Restore();
        EXPECT_EQ(r.outcome, SolveResult::Outcome::Solved) << "from " << moves;
        return static_cast<long>(r.solution.size());
    }
};

TEST_F(Hint, TheArrowShowsAMoveOfAShortestSolution) {
    struct Case {
        std::string level;
        std::string moves;  // played before asking
    };
    const Case cases[] = {
        {"level-02.json", ""},
        {"level-02.json", "WW"},
        {"level-02.json", "WD"},  // off the way: the hint leads back
        {"level-03.json", "WD"},
        {"level-06.json", "DD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level + " after \"" + c.moves + "\"");
        int level = Level(c.level);
        LoadBuildIndex(level);
        Play(c.moves);
        Assist().hintSeconds = 0;  // bounded by states played, never by the clock
        Assist().HintButton();
        EXPECT_TRUE(Assist().HintSearching());
        WaitForHint();
        char letter = ArrowLetter();
        ASSERT_NE(letter, '\0') << HintText();
        EXPECT_EQ(HintText(), "Hint: roll the way the arrow points");
        EXPECT_EQ(Assist().hintsUsed(), 1);
        // Over the cube.
        Vec3 at = Assist().shownArrow()->transform().position();
        Vec3Int cell = PlayerCell();
        EXPECT_EQ(RoundHalfEven(at.x), cell.x);
        EXPECT_EQ(RoundHalfEven(at.z), cell.z);
        EXPECT_GT(at.y, static_cast<float>(cell.y) + 0.5f);

        EXPECT_EQ(Distance(level, c.moves + letter) + 1, Distance(level, c.moves));
        // The hint goes once the cube moves.
        Play(std::string(1, letter));
        Frame();
        EXPECT_EQ(Assist().shownArrow(), nullptr);
        EXPECT_EQ(HintText(), "");
    }
}

TEST_F(Hint, AfterRewindsTheSearchStartsFromWhereTheCubeIs) {
    int level = Level("level-02.json");
    std::string solution = StoredSolution(level);
    LoadBuildIndex(level);
    // Rewinds leave the block's records as the rewinds made them; the hint still finds this state.
    std::string played = solution.substr(0, 6) + "ZZ";
    for (char c : played) Play(std::string(1, c));
    Assist().hintSeconds = 0;  // bounded by states played, never by the clock
    Assist().HintButton();
    WaitForHint();
    char letter = ArrowLetter();
    ASSERT_NE(letter, '\0') << HintText();
    EXPECT_EQ(Distance(level, played + letter) + 1, Distance(level, played));
}

TEST_F(Hint, ALostPositionSaysItCannotBeWonAndHowManyRewindsLeadBack) {
    // Round the block and onto the spike of the cube's colour: the cube falls for good.
    LoadBuildIndex(Level("level-02.json"));
    Play("WDDDDW");
    ASSERT_TRUE(PlayerScript::isFall);
    Assist().HintButton();
    WaitForHint();
    const int rewinds = Assist().lastHint().rewinds;
    // The start is on the stored solution's way, so some rewind count leads back.
    ASSERT_GT(rewinds, 0);
    EXPECT_EQ(HintText(), "No solution from here: rewind or restart (" + std::to_string(rewinds) + " rewind" +
                              (rewinds > 1 ? "s lead" : " leads") + " back to a way to win)");
    EXPECT_EQ(Assist().shownArrow(), nullptr);
    EXPECT_EQ(Assist().hintsUsed(), 0);
    // A rewind takes the text away; that many rewinds put the cube where the hint needs no search.
    Play("Z");
    Frame();
    EXPECT_EQ(HintText(), "");
    Play(std::string(static_cast<size_t>(rewinds - 1), 'Z'));
    Frames(kSolverSettleFrames + 1);  // as a player looks before asking
    Assist().HintButton();
    Frame();
    EXPECT_TRUE(Assist().lastHint().onPath) << HintText();
    EXPECT_NE(Assist().shownArrow(), nullptr);
    // One rewind fewer would not have done.
    LoadBuildIndex(Level("level-02.json"));
    Play("WDDDDW" + std::string(static_cast<size_t>(rewinds - 1), 'Z'));
    Assist().HintButton();
    WaitForHint();
    EXPECT_FALSE(Assist().lastHint().onPath);
}

// Played as quickly as the controls take the keys (as --moves plays): the
// level is never at rest long enough between the moves for their states to
// be seen, and a fall undone before the detour leaves the cube marked as
// having just fallen where the stored way's states are not. The rewinds
// named still lead back to the known way, and one fewer does not.
TEST_F(Hint, PlayedQuicklyTheRewindsNamedLeadBackToTheKnownWay) {
    struct Case {
        const char* level;
        const char* moves;  // given in one run, each the moment it is taken
        int rewinds;
    };
    const Case cases[] = {
        {"level-11.json", "DA", 1},
        {"level-11.json", "SZDA", 1},    // a fall rewound, then the detour
        {"level-11.json", "WWWZZZDA", 1},  // out and back by rewinds first
        {"level-11.json", "ADA", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " after \"" + c.moves + "\"");
        const int level = Level(c.level);
        LoadBuildIndex(level);
        Play(c.moves);
        Assist().HintButton();
        WaitForHint();
        ASSERT_EQ(Assist().lastHint().rewinds, c.rewinds) << HintText();
        EXPECT_EQ(Assist().lastHint().move, '\0');
        for (int back : {c.rewinds - 1, c.rewinds}) {
            LoadBuildIndex(level);
            Play(c.moves + std::string(static_cast<size_t>(back), 'Z'));
            Frames(kSolverSettleFrames + 1);  // as a player looks before asking
            Assist().HintButton();
            Frame();
            EXPECT_EQ(Assist().lastHint().onPath, back == c.rewinds) << back << " rewinds: " << HintText();
            WaitForHint();
        }
    }
}

TEST_F(Hint, TheHKeyAsksAndAWinNamesTheHintsOnTheCompletionPanel) {
    int level = Level("level-01.json");
    std::string solution = StoredSolution(level);
    LoadBuildIndex(level);
    Press(Key::H);
    WaitForHint();
    EXPECT_EQ(ArrowLetter(), solution[0]);
    Play(solution.substr(0, 1));
    Assist().hintSeconds = 0;  // bounded by states played, never by the clock
    Assist().HintButton();
    WaitForHint();
    Play(solution.substr(1));
    ASSERT_TRUE(Controller().isWin);
    Frame();
    EXPECT_EQ(Assist().assistsUsedText->text, "Hints used: 2");
}

TEST_F(Hint, NoHintsNamedWhenNoneWasUsed) {
    int level = Level("level-01.json");
    LoadBuildIndex(level);
    Play(StoredSolution(level));
    Frame();
    EXPECT_EQ(Assist().assistsUsedText->text, "");
}

// With hints turned off in the settings the level offers neither hints nor
// the solution: both buttons are gone, and H and the buttons' calls do nothing.
TEST_F(Hint, TurnedOffInTheSettingsNeitherHintNorSolutionIsOffered) {
    engine.extras().SetInt(kHintsKey, 0);
    LoadBuildIndex(Level("level-01.json"));
    Frame();
    ASSERT_TRUE(Assist().hintButton && Assist().solutionButton);
    EXPECT_FALSE(Assist().hintButton->activeSelf());
    EXPECT_FALSE(Assist().solutionButton->activeSelf());
    Press(Key::H);
    Assist().HintButton();
    Assist().WatchSolutionButton();
    Frames(30);
    EXPECT_FALSE(Assist().HintSearching());
    EXPECT_FALSE(Assist().Replaying());
    EXPECT_EQ(Assist().shownArrow(), nullptr);

    engine.extras().DeleteAll();  // as clearing all progress does
    LoadBuildIndex(Level("level-01.json"));
    Frame();
    EXPECT_TRUE(Assist().hintButton->activeSelf());
    EXPECT_TRUE(Assist().solutionButton->activeSelf());
}

TEST_F(Hint, OnTheGameThreadTheSearchLeavesTheGamesStaticsAlone) {
    // A search of a hundred states or so: several slices of the game thread's time.
    int level = Level("level-11.json");
    LoadBuildIndex(level);
    Play("WW");
    HintSearch::Request r;
    r.contentDir = engine.contentDir;
    r.buildIndex = level;
    r.starts = {"WW"};
    r.stateKey = SolverStateKey(engine);

    auto sliced = std::make_unique<HintSearch>(false);
    sliced->Start(r);
    int polls = 0;
    GameStatics game = GameStatics::Capture();
    ColorController* carrier = PlayerScript::playerColorCon;
    while (!sliced->Poll()) {
        ++polls;
        EXPECT_EQ(PlayerScript::moveCount, 2);
        EXPECT_EQ(PlayerScript::playerColorCon, carrier);
        EXPECT_EQ(GameController::currentSceneIndex, game.currentSceneIndex);
        Frame();  // the level goes on between slices
    }
    EXPECT_GT(polls, 0) << "the search took more than one slice";
    EXPECT_EQ(PlayerScript::playerColorCon, carrier);
    SolveResult slicedResult = sliced->result();
    // Its level goes with it, and leaves nothing of its own in the game's statics either.
    AssistScript::carry.buildIndex = 77;
    sliced.reset();
    EXPECT_EQ(AssistScript::carry.buildIndex, 77);
    EXPECT_EQ(PlayerScript::playerColorCon, carrier);

    HintSearch worker(true);
    worker.Start(r);
    while (!worker.Poll()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(slicedResult.outcome, SolveResult::Outcome::Solved);
    EXPECT_EQ(slicedResult.solution, worker.result().solution);
    EXPECT_EQ(slicedResult.startKey, r.stateKey);
    // The level itself still plays.
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 3);
}

}  // namespace
}  // namespace tumble::testing
