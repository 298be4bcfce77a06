#pragma once
// Breadth-first search for a shortest winning move string, playing the real
// rules headless in an engine of its own, through the real controls; a
// state already seen (same key) is not explored again. The moves tried are
// W A S D and R, in that order.
//
// Two ways to reach the states, with the same answers:
//   - Step (the default): each state is played one move on from its parent:
//     the engine puts the parent back from a snapshot taken when it was
//     reached (what a save keeps, in memory: SaveScript::Capture and
//     Restore), checked against its key; a state without a usable snapshot
//     is played from a fresh load (every state, where bullets fly: a level
//     put back with its bullets in flight parts from the replay of its
//     moves). Keys are compact (SolverStateKey), and
//     frames are 1/30 s where no bullet flies (elsewhere the game's own
//     1/60 s): every roll, fall and landing comes out the same at that step.
//   - Replay: every state is a fresh load of the level plus its whole move
//     string, keyed by the level's JSON dump (SolverStateKeyJson): slow,
//     kept as the reference the other is checked against.
//
// The search can run to its end at once, or a slice at a time (Continue with
// a time slice, which may end inside a state's frames), so the caller
// decides where the time goes. States known to be on a way to a win (goals)
// end the search as a win does, once the depth at which the first was met
// has been tried through: of those met, the one with the fewest moves in all. A Solver and its engine belong to one thread
// at a time.

#include "game/assist/WinningPaths.h"
#include "game/persistence/SaveInfo.h"
#include "game/persistence/SaveSidecar.h"
#include "platform/scene/ref.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tumble {

class Engine;
class GameController;
class MoveDriver;
class ScriptedInput;

// The level state without what only records how it was reached (histories,
// counters, bullets in flight, whether the cube has just fallen): equal
// keys, equal futures. Compact bytes;
// the first says whether the player's teleport detection is armed.
std::string SolverStateKey(Engine& engine);
// The same state as text (the level's JSON dump with the same parts left
// out): equal exactly when the compact keys are equal.
std::string SolverStateKeyJson(Engine& engine);

// The game's own frame, and the coarser one the step search plays at.
inline constexpr float kGameFrame = 1.0f / 60.0f;
inline constexpr float kCoarseFrame = 1.0f / 30.0f;

// Frames of the game's step the solver runs after each letter comes to rest
// before it looks (the detectors beside the cube see a frame or two late).
inline constexpr int kSolverSettleFrames = 3;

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
    // Solved at a goal rather than a win: the moves left from there (else 0).
    int32_t joinedRemaining = 0;
    bool joined = false;
    // The keys of the states along `solution`, the start's first (one per move).
    std::vector<std::string> pathKeys;
    long explored = 0;
    size_t distinct = 0;
    double seconds = 0;
    // Step search only: engine frames run, loads, and times a snapshot put
    // back gave a key other than the one recorded (then the state was
    // replayed from a load).
    long frames = 0;
    long framesPassed = 0;  // of those, frames of a fall's wait for its undo: bodies moved, no steps run
    long reloads = 0;
    long mismatches = 0;
    std::string error;
};

class Solver {
public:
    enum class Method { Step, Replay };

    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Loads the shipped content at `contentDir` into the solver's engine
    // (types, templates, build list; settings kept in memory only).
    bool Open(const std::string& contentDir, std::string& error);
    void SetMethod(Method m) { method_ = m; }
    Method method() const { return method_; }
    // Step search: in the frames of a fall off the board before the game
    // undoes it by itself only what falls moves (at once where it can meet
    // nothing, else by the physics step frame by frame); the default. Off,
    // every frame is played whole.
    void SetPassIdleFrames(bool pass) { passIdleAllowed_ = pass; }
    // States on these ways count as won (kept by pointer; null: none).
    void SetGoals(const WinningPaths* goals) { goals_ = goals; }
    // Starts a search from the state `startMoves` reach on scene `buildIndex`.
    void Begin(int buildIndex, std::string startMoves, SolveLimits limits);
    // Instead of a search: plays `steps` one after another from a fresh load,
    // keeping the key before the first and after each (result().pathKeys,
    // steps.size() + 1 of them; solution holds the steps joined).
    void BeginTrace(int buildIndex, std::vector<std::string> steps);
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

    // True on a thread while a solver plays a level there: that level's own
    // helper then traces and searches nothing.
    static inline thread_local bool playing = false;

private:
    using Clock = std::chrono::steady_clock;
    // A state reached: its parent, the move from there, and what the way
    // back by rewinds needs (the player's history length there).
    struct Node {
        int32_t parent = -1;
        char letter = '\0';
        int32_t depth = 0;
        const std::string* key = nullptr;
    };
    // A state at rest as a save keeps it, and the flags a load leaves to
    // the pause or every move sets afresh.
    struct Snapshot {
        SaveInfo info;
        SaveSidecar sidecar;
        bool detectTeleports = true;
        bool restrictAllInput = false;
        bool allowRotate = true;
        bool allowRewind = true;
    };
    // What the run under way is for.
    enum class Pending { None, Start, Child, Trace };

    void StartRun(bool load, std::string moves, Pending pending);
    void NextLetter();
    bool StepRun(Clock::time_point deadline, bool bounded);  // true once the run has ended
    void PassIdleFrames();
    void RunEnded();
    bool Won();
    // The level's controller, looked up once per load (null: none).
    GameController* Level();
    std::string Key();
    std::string PathOf(int32_t node) const;
    Node Here(int32_t parent, char letter, int32_t depth, const std::string* key);
    std::unique_ptr<Snapshot> TakeSnapshot();   // null where the level is not at rest
    bool RestoreSnapshot(int32_t node);          // false (nothing usable put back): replay instead
    int32_t GoalRemaining(const std::string& key) const;  // -1: no goal
    void Solved(int32_t parent, char letter, int32_t joinedRemaining);
    void Finish(SolveResult::Outcome outcome);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ScriptedInput> input_;
    Ref<GameController> level_;
    Method method_ = Method::Step;
    float frameSeconds_ = kGameFrame;
    bool classified_ = false;  // the level's devices looked at since Begin
    const WinningPaths* goals_ = nullptr;
    bool open_ = false;
    int buildIndex_ = -1;
    std::string start_;
    SolveLimits limits_;
    SolveResult result_;
    std::unordered_map<std::string, int32_t> seen_;  // key: its node
    std::vector<Node> nodes_;
    std::deque<int32_t> frontier_;
    int32_t expanding_ = -1;  // the state whose successors are being tried
    size_t nextLetter_ = 0;   // index into the letters for `expanding_`
    bool picked_ = false;     // `expanding_` taken from the frontier, letters left to try
    bool started_ = false;
    bool depthCut_ = false;  // some state was left unexplored for depth
    double elapsed_ = 0;
    const std::atomic<bool>* cancel_ = nullptr;

    // The run under way: letters given through a driver, frames until at rest.
    std::unique_ptr<MoveDriver> driver_;
    std::string runMoves_;
    size_t runNext_ = 0;  // the next letter of runMoves_ to give
    Pending pending_ = Pending::None;
    bool loadFirst_ = false;
    long runFrames_ = 0;
    long runLimit_ = 0;
    // Step search: the state the engine stands at (-1: not known), and the
    // snapshots of the states still to expand (by node; null: replay it).
    int32_t at_ = -1;
    std::vector<std::unique_ptr<Snapshot>> snapshots_;
    bool snapshotting_ = false;  // the level's states come back from snapshots
    bool passIdleAllowed_ = true;
    bool passIdle_ = false;      // frames where nothing but a fall's undo is to come go unplayed
    // The known way joined with the fewest moves in all, at the depth it was first met.
    struct Best {
        bool found = false;
        int32_t parent = -1;
        char letter = '\0';
        int32_t remaining = 0;
        int32_t total = 0;
    };
    Best best_;
    char childLetter_ = '\0';
    // Tracing.
    bool tracing_ = false;
    std::vector<std::string> traceSteps_;
    size_t traceNext_ = 0;
};

}  // namespace tumble
