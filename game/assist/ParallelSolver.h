#pragma once
// The solver's breadth-first search with its states played on several
// threads, each with a Solver (and so an engine and game statics) of its
// own. A whole depth is played at a time and then read in the order one
// Solver would have played it, so the outcome, the solution and the count
// of states explored are the ones Solver::Solve gives; only the seconds
// differ. For the command line and tests: the browser build has no threads.

#include "game/assist/Solver.h"

#include <string>

namespace tumble {

class ParallelSolver {
public:
    // `jobs` below 1 counts as 1.
    ParallelSolver(std::string contentDir, int jobs);

    // Loads the content once per job; false with `error` if it cannot.
    bool Open(std::string& error);
    // As Solver::Solve (maxSeconds is checked between depths).
    SolveResult Solve(int buildIndex, const std::string& startMoves, SolveLimits limits);

private:
    std::string contentDir_;
    int jobs_;
    bool open_ = false;
};

}  // namespace tumble
