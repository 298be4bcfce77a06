#pragma once
// Breadth-first search for a shortest winning move string, playing the real
// rules headless in an engine of its own. Each state is reached by replaying
// its whole move string from a fresh load of the level (the engine has no
// snapshot), through the real controls; a state already seen (same
// SolverStateKey) is not explored again. The moves tried are W A S D and R.
//
// The search can run to its end at once, or a slice at a time (Continue with
// a time slice), so the caller decides where the time goes. A Solver and its
// engine belong to one thread at a time.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

namespace tumble {

class Engine;
class ScriptedInput;

// The level state without what only records how it was reached (histories,
// counters, bullets in flight): equal keys, equal futures.
std::string SolverStateKey(Engine& engine);

// The moves the search tries from each state, in this order.
inline constexpr char kSolverMoves[] = "WASDR";

struct SolveLimits {
    long maxStates = 20000;  // states played, the start not counted
    long maxDepth = 40;      // moves after the start
    double maxSeconds = 0;   // wall clock; 0: no limit
};

struct SolveResult {
    enum class Outcome {
        Searching,    // not finished yet
        Solved,       // `solution` is a shortest one (empty: the start is already won)
        Unsolvable,   // every state reachable from the start was tried: none wins
        OutOfBudget,  // a limit ended the search first
        Failed,       // the level could not be played; `error` says why
    };
    Outcome outcome = Outcome::Searching;
    std::string solution;  // the moves after the start moves
    std::string startKey;  // the state the start moves reach
    long explored = 0;
    size_t distinct = 0;
    double seconds = 0;
    std::string error;
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Loads the shipped content at `contentDir` into the solver's engine
    // (types, templates, build list; settings kept in memory only).
    bool Open(const std::string& contentDir, std::string& error);
    // Starts a search from the state `startMoves` reach on scene `buildIndex`.
    void Begin(int buildIndex, std::string startMoves, SolveLimits limits);
    // Searches for about `seconds` of wall clock (0 or less: to the end).
    // True once the search has ended (then result() holds the outcome).
    bool Continue(double seconds = 0);
    const SolveResult& result() const { return result_; }
    bool finished() const { return result_.outcome != SolveResult::Outcome::Searching; }

    // A flag another thread may raise to end the search early (out of budget).
    void SetCancel(const std::atomic<bool>* flag) { cancel_ = flag; }

    // The key of the state `moves` reach on scene `buildIndex` (empty if
    // the scene cannot be loaded).
    std::string KeyAfter(int buildIndex, const std::string& moves);

    // One state played from a fresh load: whether `moves` win on scene
    // `buildIndex` and the key of where they lead; `error` says why the
    // scene could not be played (then the rest is empty).
    struct State {
        bool won = false;
        std::string key;
        std::string error;
    };
    State PlayState(int buildIndex, const std::string& moves);

    // Begin and Continue to the end.
    SolveResult Solve(int buildIndex, const std::string& startMoves, SolveLimits limits);

    Engine& engine() { return *engine_; }

private:
    struct Played {
        bool won = false;
        std::string key;
    };
    Played Play(const std::string& moves);
    void Finish(SolveResult::Outcome outcome);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ScriptedInput> input_;
    bool open_ = false;
    int buildIndex_ = -1;
    std::string start_;
    SolveLimits limits_;
    SolveResult result_;
    std::unordered_set<std::string> seen_;
    std::deque<std::string> frontier_;
    std::string expanding_;  // the path whose successors are being tried
    size_t nextLetter_ = 0;  // index into the letters for `expanding_`
    bool started_ = false;
    bool depthCut_ = false;  // some state was left unexplored for depth
    double elapsed_ = 0;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace tumble
