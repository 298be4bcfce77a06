#pragma once
// One hint's search (or the tracing of a level's stored solution), in the
// background. Where the platform has threads it runs on a worker with a
// solver (and so an engine) of its own, and the game thread only polls for
// the result. Where it has none (the browser build) the same work runs a
// slice of each Poll on the game thread, with the game's statics put aside
// meanwhile and the solver's own kept from one slice to the next. Either way
// the running level is never touched.

#include "game/assist/GameStatics.h"
#include "game/assist/Solver.h"
#include "game/assist/WinningPaths.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tumble {

class HintSearch {
public:
    struct Request {
        enum class Kind { Search, Trace };
        Kind kind = Kind::Search;
        std::string contentDir;
        int buildIndex = -1;
        // Search: move strings that may replay the level to the state to
        // search from: the first that reaches `stateKey` is used (with no
        // key, the first). When none does, the result's startKey tells.
        std::vector<std::string> starts;
        std::string stateKey;
        SolveLimits limits;
        // Search: states on these ways end it as a win does.
        WinningPaths known;
        // Trace: the steps to play; the result's pathKeys holds the key
        // before the first and after each.
        std::vector<std::string> steps;
    };

    // Whether this build searches on a worker thread.
    static const bool kOnWorker;
    // Game-thread time each Poll may spend when searching without a worker
    // (a slice may end inside a state's frames, so it holds to this).
    static constexpr double kSliceSeconds = 0.004;

    explicit HintSearch(bool onWorker = kOnWorker) : onWorker_(onWorker) {}
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    // Starts a search, dropping any running one.
    void Start(Request request);
    // Once a frame: true on the call at which the result came in.
    bool Poll();
    // Ends a running search; its result is dropped.
    void Cancel();
    bool searching() const { return searching_; }
    const SolveResult& result() const { return result_; }

private:
    bool onWorker_;
    bool searching_ = false;
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    SolveResult result_;
    // Without a worker: the solver kept between searches, its statics
    // between slices, and the request.
    std::unique_ptr<Solver> solver_;
    std::string openedFor_;
    GameStatics solverStatics_;
    Request request_;
    bool begun_ = false;
};

}  // namespace tumble
