#include "game/assist/HintSearch.h"

#include "game/assist/GameStatics.h"

namespace tumble {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
const bool HintSearch::kOnWorker = false;
#else
const bool HintSearch::kOnWorker = true;
#endif

void HintSearch::Start(Request request) {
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
                r = solver.Solve(request.buildIndex, request.startMoves, request.limits);
            }
            result_ = std::move(r);
            done_.store(true, std::memory_order_release);
        });
        return;
    }
    // On the game thread: everything the solver's level does to the statics is undone after.
    GameStatics game = GameStatics::Capture();
    if (!solver_ || openedFor_ != request.contentDir) {
        solver_ = std::make_unique<Solver>();
        std::string error;
        if (!solver_->Open(request.contentDir, error)) {
            solver_.reset();
            result_.outcome = SolveResult::Outcome::Failed;
            result_.error = error;
        } else {
            openedFor_ = request.contentDir;
        }
    }
    if (solver_) solver_->Begin(request.buildIndex, std::move(request.startMoves), request.limits);
    game.Restore();
}

bool HintSearch::Poll() {
    if (!searching_) return false;
    if (onWorker_) {
        if (!done_.load(std::memory_order_acquire)) return false;
        worker_.join();
        searching_ = false;
        return true;
    }
    if (!solver_) {
        searching_ = false;
        return true;
    }
    GameStatics game = GameStatics::Capture();
    bool ended = solver_->Continue(kSliceSeconds);
    game.Restore();
    if (!ended) return false;
    result_ = solver_->result();
    searching_ = false;
    return true;
}

void HintSearch::Cancel() {
    if (worker_.joinable()) {
        cancel_.store(true);
        worker_.join();
    }
    searching_ = false;
}

}  // namespace tumble
