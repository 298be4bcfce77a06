// The solver on three small levels whose answers are known by hand
// (tests/fixtures/solver/scenes: a detour round a hole, a paint pad before
// a coloured goal, a goal out of reach), and the threaded search giving the
// very same answers as the single one.
#include "game/assist/ParallelSolver.h"
#include "game/assist/Solver.h"
#include "support/sanitizer_build.h"
#include "support/shipped_level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <unistd.h>

namespace tumble::testing {
namespace {

namespace fs = std::filesystem;

// The fixture levels with the shipped templates, text and textures beside them.
class SolverFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        content_ = fs::temp_directory_path() / ("tumble-solver-fixtures-" + std::to_string(getpid()));
        fs::remove_all(content_);
        fs::create_directories(content_);
        const fs::path data = fs::path(TUMBLE_SOURCE_DIR) / "data";
        const fs::path fixtures = fs::path(TUMBLE_SOURCE_DIR) / "tests/fixtures/solver";
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "scenes" && entry.path().filename() != "build.json")
                fs::create_directory_symlink(entry.path(), content_ / entry.path().filename());
        fs::create_directory_symlink(fixtures / "scenes", content_ / "scenes");
        fs::copy_file(fixtures / "build.json", content_ / "build.json");
    }
    static void TearDownTestSuite() { fs::remove_all(content_); }

    static fs::path content_;
};
fs::path SolverFixtures::content_;

using Outcome = SolveResult::Outcome;

struct Known {
    const char* level;
    int buildIndex;
    Outcome outcome;
    const char* solution;
};

const Known kKnown[] = {
    {"detour", 2, Outcome::Solved, "SSDDWW"},
    {"paint", 3, Outcome::Solved, "WDAWW"},
    {"island", 4, Outcome::Unsolvable, ""},
};

TEST_F(SolverFixtures, FindsTheKnownAnswerAndTheThreadedSearchAgrees) {
    Solver solver;
    std::string error;
    ASSERT_TRUE(solver.Open(content_.string(), error)) << error;
    ParallelSolver parallel(content_.string(), 3);
    ASSERT_TRUE(parallel.Open(error)) << error;
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.level);
        SolveResult one = solver.Solve(k.buildIndex, "", SolveLimits{});
        EXPECT_EQ(one.outcome, k.outcome) << one.error;
        EXPECT_EQ(one.solution, k.solution);
        EXPECT_GT(one.explored, 0);

        SolveResult many = parallel.Solve(k.buildIndex, "", SolveLimits{});
        EXPECT_EQ(many.outcome, one.outcome) << many.error;
        EXPECT_EQ(many.solution, one.solution);
        EXPECT_EQ(many.explored, one.explored);
        EXPECT_EQ(many.distinct, one.distinct);
        EXPECT_EQ(many.startKey, one.startKey);
    }
}

TEST_F(SolverFixtures, SearchesOnFromGivenMovesAndStopsAtItsLimits) {
    Solver solver;
    std::string error;
    ASSERT_TRUE(solver.Open(content_.string(), error)) << error;
    ParallelSolver parallel(content_.string(), 2);
    ASSERT_TRUE(parallel.Open(error)) << error;

    // Halfway round the detour, the rest of the way is what is left.
    EXPECT_EQ(solver.Solve(2, "SSD", SolveLimits{}).solution, "DWW");
    EXPECT_EQ(parallel.Solve(2, "SSD", SolveLimits{}).solution, "DWW");

    // Too few states or too shallow a search to reach the goal: out of
    // budget, never "unsolvable" and never a wrong answer.
    for (SolveLimits limits : {SolveLimits{3, 40, 0}, SolveLimits{20000, 4, 0}}) {
        SolveResult one = solver.Solve(2, "", limits);
        SolveResult many = parallel.Solve(2, "", limits);
        EXPECT_EQ(one.outcome, Outcome::OutOfBudget);
        EXPECT_EQ(many.outcome, Outcome::OutOfBudget);
        EXPECT_EQ(one.explored, many.explored);
        EXPECT_LE(one.explored, limits.maxStates);
        EXPECT_TRUE(one.solution.empty() && many.solution.empty());
    }

    // A scene that is not there fails with the reason.
    SolveResult missing = parallel.Solve(0, "", SolveLimits{});
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_FALSE(missing.error.empty());
}

// The search that plays each state on from its parent gives what the one
// that replays every state from a load gives: the same outcome, solution
// and counts of states, on the fixtures and on shipped levels (from the
// start, and from partway along the stored solution, budgets reached or not).
// Gives the frames of falls' waits the step search played by physics alone.
long ExpectSameAsReplay(Solver& step, Solver& replay, int buildIndex, const std::string& start, SolveLimits limits) {
    SCOPED_TRACE("build " + std::to_string(buildIndex) + " from \"" + start + "\"");
    SolveResult fast = step.Solve(buildIndex, start, limits);
    SolveResult slow = replay.Solve(buildIndex, start, limits);
    EXPECT_EQ(fast.outcome, slow.outcome) << fast.error << slow.error;
    EXPECT_EQ(fast.solution, slow.solution);
    EXPECT_EQ(fast.explored, slow.explored);
    EXPECT_EQ(fast.distinct, slow.distinct);
    // Every state put back from its snapshot as it was reached.
    EXPECT_EQ(fast.mismatches, 0);
    return fast.framesPassed;
}

TEST_F(SolverFixtures, PlayingOnFromTheParentAnswersAsReplayingDoes) {
    Solver step, replay;
    std::string error;
    ASSERT_TRUE(step.Open(content_.string(), error)) << error;
    ASSERT_TRUE(replay.Open(content_.string(), error)) << error;
    replay.SetMethod(Solver::Method::Replay);
    for (const Known& k : kKnown) ExpectSameAsReplay(step, replay, k.buildIndex, "", SolveLimits{});
    ExpectSameAsReplay(step, replay, 2, "SSD", SolveLimits{});
    ExpectSameAsReplay(step, replay, 2, "", SolveLimits{3, 40, 0});
}

TEST(SolverCampaign, PlayingOnFromTheParentAnswersAsReplayingDoes) {
    const std::string data = std::string(TUMBLE_SOURCE_DIR) + "/data";
    Solver step, replay;
    std::string error;
    ASSERT_TRUE(step.Open(data, error)) << error;
    ASSERT_TRUE(replay.Open(data, error)) << error;
    replay.SetMethod(Solver::Method::Replay);
    // Levels with blocks, paths, collapsing tiles, tubes (04, 22, 24),
    // bullets (20, 25) and teleporters (05, 31, 33), a few moves from the end
    // (a whole search) and from the start (to a budget); 31 and 32 are
    // searched at the coarser frame their data names.
    std::vector<const char*> files = {"level-02.json", "level-03.json", "level-09.json", "level-11.json", "level-18.json",
                                      "level-34.json", "level-04.json", "level-22.json", "level-24.json", "level-20.json",
                                      "level-25.json", "level-05.json", "level-31.json", "level-33.json",
                                      "level-32.json"};
    // The sanitizer build keeps one level each of blocks, tubes, bullets and teleporters.
    if (kSanitizerBuild) files = {"level-02.json", "level-22.json", "level-20.json", "level-31.json"};
    long passed = 0;
    for (const char* file : files) {
        const int level = BuildIndexOf(file);
        const std::string solution = StoredSolution(file);
        const size_t near = solution.size() > 4 ? solution.size() - 4 : 0;
        passed += ExpectSameAsReplay(step, replay, level, solution.substr(0, near), SolveLimits{});
        passed += ExpectSameAsReplay(step, replay, level, "", SolveLimits{250, 40, 0});
    }
    // The waits of falls off the board (with tiles and blocks falling for
    // good beside the cube on some) went by with the physics step alone.
    EXPECT_GT(passed, 0);
}

}  // namespace
}  // namespace tumble::testing
