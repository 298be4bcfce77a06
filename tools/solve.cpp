// Breadth-first solver on the command line (the search itself is
// game/assist/Solver): prints the shortest winning move string, the number
// of states explored and the states per second.
//
//   solve --level N [--content DIR] [--max-states N] [--max-depth N] [--moves WASD] [--jobs N] [--replay]
//          [--every-frame]
//
// --moves plays those moves first and searches from where they lead;
// --jobs plays the states on N threads (same answer, sooner); --replay
// searches the slow way, every state replayed from a load (the reference);
// --every-frame plays every frame of a fall off the board before its undo
// whole (by default only what falls moves in them), to check that both
// give the same answer.

#include "app/boot.h"
#include "game/assist/ParallelSolver.h"
#include "game/assist/Solver.h"
#include "platform/scene/engine.h"

#include <cstdio>
#include <string>

using namespace tumble;

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "solve: %s\nusage: solve --level N [--content DIR] [--max-states N] [--max-depth N] [--moves WASD] [--jobs N] "
                 "[--replay] [--every-frame]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int level = -1, jobs = 1;
    bool replay = false, everyFrame = false;

    std::string contentDir, start;
    SolveLimits limits;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--level")
                level = std::stoi(next());
            else if (a == "--content")
                contentDir = next();
            else if (a == "--max-states")
                limits.maxStates = std::stol(next());
            else if (a == "--max-depth")
                limits.maxDepth = std::stol(next());
            else if (a == "--replay")
                replay = true;
            else if (a == "--every-frame")
                everyFrame = true;
            else if (a == "--jobs") {
                jobs = std::stoi(next());
                if (jobs < 1 || jobs > 64) return Usage("--jobs takes 1 to 64");
            } else if (a == "--moves") {
                start = next();
                if (start.find_first_not_of("WASDRZwasdrz") != std::string::npos)
                    return Usage("--moves takes the letters W A S D R Z");
            } else
                return Usage(("unknown option " + a).c_str());
        } catch (const std::exception&) {
            return Usage(("bad value for " + a).c_str());
        }
    }
    if (level < 0) return Usage("--level is required");

    Solver solver;
    std::string error;
    if (!solver.Open(FindContentDir(contentDir, argv[0]), error)) {
        std::fprintf(stderr, "solve: %s\n", error.c_str());
        return 2;
    }
    if (level < 2 || level >= solver.engine().sceneCountInBuildSettings()) return Usage("--level must name a level scene");

    SolveResult r;
    if (replay) solver.SetMethod(Solver::Method::Replay);
    solver.SetPassIdleFrames(!everyFrame);
    if (jobs == 1) {
        r = solver.Solve(level, start, limits);
    } else {
        ParallelSolver parallel(FindContentDir(contentDir, argv[0]), jobs);
        if (!parallel.Open(error)) {
            std::fprintf(stderr, "solve: %s\n", error.c_str());
            return 2;
        }
        r = parallel.Solve(level, start, limits);
    }
    std::printf("level %d\n", level);
    switch (r.outcome) {
        case SolveResult::Outcome::Solved:
            std::printf("solution %s (%zu moves)\n", r.solution.c_str(), r.solution.size());
            break;
        case SolveResult::Outcome::Unsolvable: std::printf("no solution: no state reachable from here wins\n"); break;
        case SolveResult::Outcome::OutOfBudget: std::printf("no solution found within the limits\n"); break;
        default:
            std::fprintf(stderr, "solve: %s\n", r.error.c_str());
            return 2;
    }
    std::printf("states explored %ld, distinct %zu, %.0f states/s, %.1f s\n", r.explored, r.distinct,
                r.seconds > 0 ? static_cast<double>(r.explored) / r.seconds : 0.0, r.seconds);
    if (jobs == 1 && !replay)
        std::printf("frames %ld (%.1f a state; %ld of them a fall's wait, only bodies moved), loads %ld, ways back that missed %ld\n",
                    r.frames, r.explored > 0 ? static_cast<double>(r.frames) / static_cast<double>(r.explored) : 0.0,
                    r.framesPassed, r.reloads, r.mismatches);
    return r.outcome == SolveResult::Outcome::Solved ? 0 : 1;
}
