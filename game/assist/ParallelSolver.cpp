/*
 * Runs a breadth-first search on a pool of threads that lives for one Solve call. Solve posts a
 * list of move strings in a shared Work, raises its generation and sleeps; the jobs claim indices
 * from an atomic counter, and the last one done wakes Solve. Solve alone then reads the states,
 * keeps the seen keys and builds the next list. Open must have succeeded first.
 */
#include "game/assist/ParallelSolver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace tumble {

namespace {

// The states of one depth, handed out one at a time to whichever job is free.
struct Work {
    std::mutex mutex;
    std::condition_variable wake;      // a new depth, or the end
    std::condition_variable finished;  // a job has played its share
    // Raised once per list; a job compares it with the last value it saw, so a stray wake-up sends
    // it back to sleep.
    int generation = 0;
    bool stop = false;
    int busy = 0;
    std::string openError;
    int buildIndex = -1;
    // Borrowed pointers, set under the mutex but read by the jobs without it: they must not change
    // until busy is 0.
    const std::string* start = nullptr;
    const std::vector<std::string>* moves = nullptr;
    std::vector<Solver::State>* states = nullptr;
    std::atomic<size_t> next{0};
};

void Job(Work& w, const std::string& contentDir) {
    // Made here: the game's statics belong to the thread that plays.
    Solver solver;
    std::string error;
    bool ok = solver.Open(contentDir, error);
    int seen = 0;
    for (;;) {
        {
            std::unique_lock lock(w.mutex);
            // A job that could not open still reports for each list, playing nothing; otherwise
            // busy would never reach 0.
            if (!ok && w.openError.empty()) w.openError = error;
            w.wake.wait(lock, [&] { return w.stop || w.generation != seen; });
            if (w.stop) return;
            seen = w.generation;
        }
        // Each index goes to one job, so writes into the presized vector never meet. A job stops
        // at its first index past the end: 3 moves and 2 working jobs leave next at 5.
        for (size_t i; ok && (i = w.next.fetch_add(1)) < w.moves->size();)
            (*w.states)[i] = solver.PlayState(w.buildIndex, *w.start + (*w.moves)[i]);
        std::lock_guard lock(w.mutex);
        if (--w.busy == 0) w.finished.notify_one();
    }
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

ParallelSolver::ParallelSolver(std::string contentDir, int jobs)
    : contentDir_(std::move(contentDir)), jobs_(jobs < 1 ? 1 : jobs) {}

// Tries the content with a solver that is then dropped; each job opens it again in Solve.
bool ParallelSolver::Open(std::string& error) {
    Solver probe;
    open_ = probe.Open(contentDir_, error);
    return open_;
}

SolveResult ParallelSolver::Solve(int buildIndex, const std::string& startMoves, SolveLimits limits) {
    const auto t0 = std::chrono::steady_clock::now();
    SolveResult result;
    if (!open_) {
        result.outcome = SolveResult::Outcome::Failed;
        result.error = "the solver has no content";
        return result;
    }

    Work w;
    w.buildIndex = buildIndex;
    w.start = &startMoves;
    std::vector<std::thread> jobs;
    // From here on every return goes through finish: destroying a thread that is still joinable
    // would end the program.
    for (int j = 0; j < jobs_; ++j) jobs.emplace_back(Job, std::ref(w), std::cref(contentDir_));

    // Plays `moves` on every job and waits for all of them.
    auto playAll = [&](const std::vector<std::string>& moves, std::vector<Solver::State>& states) {
        states.assign(moves.size(), {});
        std::unique_lock lock(w.mutex);
        w.moves = &moves;
        w.states = &states;
        w.next = 0;
        w.busy = jobs_;
        ++w.generation;
        w.wake.notify_all();
        w.finished.wait(lock, [&] { return w.busy == 0; });
        return w.openError;
    };

    std::unordered_set<std::string> seen;
    auto finish = [&](SolveResult::Outcome outcome) {
        result.outcome = outcome;
        result.distinct = seen.size();
        result.seconds = Since(t0);
        {
            // Set under the mutex, so a job between its check and its sleep cannot miss the wake.
            std::lock_guard lock(w.mutex);
            w.stop = true;
        }
        w.wake.notify_all();
        for (std::thread& t : jobs) t.join();
        return result;
    };

    std::vector<std::string> layer{""}, candidates;
    std::vector<Solver::State> states;
    if (std::string e = playAll(layer, states); !e.empty() || !states[0].error.empty()) {
        result.error = e.empty() ? states[0].error : e;
        return finish(SolveResult::Outcome::Failed);
    }
    result.startKey = states[0].key;
    if (states[0].won) return finish(SolveResult::Outcome::Solved);
    seen.insert(states[0].key);

    bool depthCut = false;
    while (!layer.empty()) {
        // This depth's successors in the order the single search tries them,
        // no more than the budget has room for.
        candidates.clear();
        // With maxStates 100 and 90 explored, at most 10 candidates are played; unless a win or an
        // error comes first, the tenth ends the search as OutOfBudget.
        const size_t room = static_cast<size_t>(std::max(0L, limits.maxStates - result.explored));
        for (const std::string& path : layer) {
            if (static_cast<long>(path.size()) >= limits.maxDepth) {
                // States at the depth limit are not expanded, so running out of paths afterwards
                // gives OutOfBudget, not Unsolvable.
                depthCut = true;
                continue;
            }
            for (const char* m = kSolverMoves; *m && candidates.size() < room; ++m) candidates.push_back(path + *m);
        }
        if (std::string e = playAll(candidates, states); !e.empty()) {
            result.error = e;
            return finish(SolveResult::Outcome::Failed);
        }
        layer.clear();
        // The first win in list order counts, whichever job finished first; candidates after it
        // were played but are not added to explored.
        for (size_t i = 0; i < candidates.size(); ++i) {
            ++result.explored;
            if (!states[i].error.empty()) {
                result.error = states[i].error;
                return finish(SolveResult::Outcome::Failed);
            }
            if (states[i].won) {
                result.solution = candidates[i];
                return finish(SolveResult::Outcome::Solved);
            }
            if (seen.insert(states[i].key).second) layer.push_back(candidates[i]);
            if (result.explored >= limits.maxStates) return finish(SolveResult::Outcome::OutOfBudget);
        }
        if (limits.maxSeconds > 0 && Since(t0) >= limits.maxSeconds) return finish(SolveResult::Outcome::OutOfBudget);
    }
    return finish(depthCut ? SolveResult::Outcome::OutOfBudget : SolveResult::Outcome::Unsolvable);
}

}  // namespace tumble
