// Hints along the stored solution and a move or two off it, on every
// shipped level: on the way the hint is the next stored move at once, with
// no search; off it, the move shown still leads to a win within what is
// left of the way plus the detour back.
#include "game/assist/GameStatics.h"
#include "game/assist/Solver.h"
#include "game/assist/assist_fixture.h"
#include "game/devices/BulletSpawnerScript.h"
#include "game/devices/TeleportScript.h"
#include "game/devices/TubeScript.h"

#include <cstdlib>
#include <random>

namespace tumble::testing {
namespace {

class HintPath : public AssistFixture {
protected:
    void WaitForTrace() {
        for (int i = 0; i < 60 * 60 && !Assist().traced(); ++i) {
            Frame();
            if (!Assist().traced()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(Assist().traced());
    }
    // Asks as the H key does, the level a moment at rest (as a player looks
    // before asking): on a known way the answer comes within this frame.
    const AssistScript::HintAnswer& AskNow() {
        Frames(kSolverSettleFrames + 1);
        Assist().HintButton();
        Frame();
        return Assist().lastHint();
    }
    bool OnKnownWay() {
        return AssistScript::Known(engine.contentDir, engine.activeBuildIndex()).Find(SolverStateKey(engine)) != nullptr;
    }
    bool Timed() { return !engine.FindObjectsOfType<BulletSpawnerScript>().empty(); }
    std::vector<int> Levels() {
        std::vector<int> out;
        for (int i = 2; i < engine.sceneCountInBuildSettings(); ++i) out.push_back(i);
        return out;
    }
};

TEST_F(HintPath, OnTheStoredWayTheHintIsTheNextStoredMoveAtOnce) {
    for (int level : Levels()) {
        const std::string solution = StoredSolution(level);
        SCOPED_TRACE("build " + std::to_string(level) + " " + solution);
        LoadBuildIndex(level);
        WaitForTrace();
        const bool timed = Timed();
        LoadBuildIndex(level);
        Frames(4);
        for (size_t i = 0; i < solution.size(); ++i) {
            SCOPED_TRACE("after " + std::to_string(i) + " moves");
            // Where bullets fly, what they have painted by a move depends on
            // the moment it was made, which the stored solution does not
            // hold: there only the start is the traced state for sure.
            if (timed && i > 0) break;
            const AssistScript::HintAnswer& a = AskNow();
            ASSERT_TRUE(a.onPath) << a.text;
            ASSERT_EQ(a.move, solution[i]);
            EXPECT_EQ(a.states, 0);
            Play(solution.substr(i, 1));
        }
        if (!timed) {
            EXPECT_TRUE(Controller().isWin);
        }
    }
}

// A move or two off the way (each undoable by a rewind): the hint's move
// leads to a state the solver wins from in at most what the stored way had
// left plus the detour back: the nearest way back to a known state (as long
// as the detour itself where the cube can roll straight back). Every level under TUMBLE_HINT_ALL_LEVELS=1; by
// default every third without teleporters or tubes, from the start and from
// halfway. Never where bullets fly (their state depends on the moment).
TEST_F(HintPath, OffTheWayTheHintLeadsBackWithinTheDetour) {
    const bool all = std::getenv("TUMBLE_HINT_ALL_LEVELS") != nullptr;
    std::mt19937 random(21);
    int checked = 0;
    for (int level : Levels()) {
        if (!all && level % 3 != 2) continue;
        LoadBuildIndex(level);
        if (Timed()) continue;  // the solver below could not replay the moments of the moves
        // By default the levels where moves played one by one and all at once
        // come out the same (no teleporter, no launch tube).
        if (!all && (!engine.FindObjectsOfType<TeleportScript>().empty() || !engine.FindObjectsOfType<TubeScript>().empty()))
            continue;
        const std::string solution = StoredSolution(level);
        for (size_t at : {size_t{0}, solution.size() / 2}) {
            for (size_t detourLength : {size_t{1}, size_t{2}}) {
                SCOPED_TRACE("build " + std::to_string(level) + " after " + solution.substr(0, at));
                LoadBuildIndex(level);
                WaitForTrace();
                Frames(5);  // as a player would wait: the first state seen settles first
                for (char c : solution.substr(0, at)) Play(std::string(1, c));
                // Moves that each add a step a rewind can take back, and leave the known way.
                std::string detour;
                for (int tries = 0; tries < 12 && detour.size() < detourLength; ++tries) {
                    const char m = "WASD"[random() % 4];
                    const size_t before = Assist().timeline().steps().size();
                    Play(std::string(1, m));
                    if (Assist().timeline().steps().size() == before + 1 && !PlayerScript::isFall && !Controller().isWin)
                        detour += m;
                    else if (Assist().timeline().steps().size() > before)
                        Play("Z");
                }
                if (detour.size() < detourLength || OnKnownWay()) continue;
                SCOPED_TRACE("off by " + detour);
                Assist().HintButton();
                WaitForHint();
                const AssistScript::HintAnswer a = Assist().lastHint();
                ++checked;
                if (a.move == '\0') {
                    // The detour lost the level, or leads nowhere known within
                    // the budget: the rewinds named lead back.
                    EXPECT_TRUE(a.text.rfind("No solution from here: rewind or restart", 0) == 0 ||
                                a.text.rfind("No way to a win found from here: rewind or restart", 0) == 0)
                        << a.text;
                    EXPECT_GE(a.rewinds, 1);
                    EXPECT_LE(a.rewinds, static_cast<int>(detour.size()));
                    continue;
                }
                const std::string off = solution.substr(0, at) + detour;
                GameStatics kept = GameStatics::Capture();
                Solver solver;
                std::string error;
                ASSERT_TRUE(solver.Open(engine.contentDir, error)) << error;
                // The way back: to the nearest known state, the fewest moves in all.
                solver.SetGoals(&AssistScript::Known(engine.contentDir, level));
                SolveResult back = solver.Solve(level, off, {400000, 60, 0});
                solver.SetGoals(nullptr);
                ASSERT_EQ(back.outcome, SolveResult::Outcome::Solved);
                const long bound = static_cast<long>(back.solution.size()) + back.joinedRemaining;
                std::string reverse;
                for (size_t i = detour.size(); i-- > 0;) reverse += detour[i] == 'W' ? 'S' : detour[i] == 'S' ? 'W' : detour[i] == 'A' ? 'D' : 'A';
                if (solver.KeyAfter(level, off + reverse).substr(1) == solver.KeyAfter(level, solution.substr(0, at)).substr(1)) {
                    EXPECT_LE(bound, static_cast<long>(solution.size() - at + detour.size())) << "rolled straight back by " << reverse;
                }
                SolveResult r = solver.Solve(level, off + a.move, {400000, bound - 1, 0});
                kept.Restore();
                EXPECT_EQ(r.outcome, SolveResult::Outcome::Solved) << "no win within " << bound - 1 << " moves";
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tumble::testing
