/*
 * Runs a Solver request to its end, either on a worker thread or in slices on the game thread, one
 * slice per Poll. After Start the caller keeps polling, and the one true that Poll gives for a
 * search means result_ is ready. In slices the solver's level uses the same statics as the running
 * game, so Poll swaps them in and out.
 */
#include "game/assist/HintSearch.h"

namespace tumble {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
const bool HintSearch::kOnWorker = false;
#else
const bool HintSearch::kOnWorker = true;
#endif

namespace {

// The first start that replays to the wanted state.
std::string ChooseStart(Solver& solver, const HintSearch::Request& r) {
    if (r.starts.empty()) return {};
    if (r.stateKey.empty()) return r.starts.front();
    for (size_t i = 0; i < r.starts.size(); ++i) {
        // An equal neighbour would replay to the same key, so of two identical starts only the
        // first is played.
        if (i > 0 && r.starts[i] == r.starts[i - 1]) continue;
        if (solver.KeyAfter(r.buildIndex, r.starts[i]) == r.stateKey) return r.starts[i];
    }
    // No start matched: the search still runs, and AssistScript::ShowHint turns its answer down
    // because startKey differs from the key asked for.
    return r.starts.front();
}

void Begin(Solver& solver, const HintSearch::Request& r) {
    if (r.kind == HintSearch::Request::Kind::Trace) {
        solver.BeginTrace(r.buildIndex, r.steps);
        return;
    }
    solver.SetGoals(&r.known);
    solver.Begin(r.buildIndex, ChooseStart(solver, r), r.limits);
}

}  // namespace

void HintSearch::Start(Request request) {
    // An earlier worker has to be joined before worker_ is assigned below: assigning over a
    // joinable std::thread terminates the program.
    Cancel();
    result_ = SolveResult{};
    searching_ = true;
    if (onWorker_) {
        done_.store(false);
        cancel_.store(false);
        worker_ = std::thread([this, request = std::move(request)] {
            SolveResult r;
            Solver solver;
            std::string error;
            if (!solver.Open(request.contentDir, error)) {
                r.outcome = SolveResult::Outcome::Failed;
                r.error = error;
            } else {
                solver.SetCancel(&cancel_);
                Begin(solver, request);
                solver.Continue(0);
                r = solver.result();
            }
            result_ = std::move(r);
            // Set last, so that once Poll sees it result_ is complete.
            done_.store(true, std::memory_order_release);
        });
        return;
    }
    request_ = std::move(request);
    begun_ = false;
}

bool HintSearch::Poll() {
    if (!searching_) return false;
    if (onWorker_) {
        if (!done_.load(std::memory_order_acquire)) return false;
        worker_.join();
        searching_ = false;
        return true;
    }
    // On the game thread: everything the solver's level does to the statics
    // is undone after, and the solver's own come back for its next slice.
    GameStatics game = GameStatics::Capture();
    if (!solver_ || openedFor_ != request_.contentDir) {
        solver_ = std::make_unique<Solver>();
        std::string error;
        if (!solver_->Open(request_.contentDir, error)) {
            solver_.reset();
            game.Restore();
            result_.outcome = SolveResult::Outcome::Failed;
            result_.error = error;
            searching_ = false;
            return true;
        }
        openedFor_ = request_.contentDir;
        // A new solver starts from default statics, not from those the previous solver's level
        // left.
        solverStatics_ = GameStatics{};
    }
    solverStatics_.Restore();
    if (!begun_) {
        begun_ = true;
        Begin(*solver_, request_);
    }
    bool ended = solver_->Continue(kSliceSeconds);
    solverStatics_ = GameStatics::Capture();
    game.Restore();
    if (!ended) return false;
    result_ = solver_->result();
    searching_ = false;
    return true;
}

HintSearch::~HintSearch() {
    Cancel();
    if (solver_) {
        // Its level's last steps (the objects' destruction) run on this thread too.
        GameStatics game = GameStatics::Capture();
        solverStatics_.Restore();
        solver_.reset();
        game.Restore();
    }
}

// Blocks until the worker has ended, which may take until the solver notices cancel_. In slices
// solver_ is kept, so a later Start for the same contentDir needs no second Open.
void HintSearch::Cancel() {
    if (worker_.joinable()) {
        cancel_.store(true);
        worker_.join();
    }
    searching_ = false;
}

}  // namespace tumble
