#pragma once
// Help beside the rules, on the level's "Assist" object:
//   - Redo (button, Y key): after rewinds, plays the undone moves forward
//     again, one per press, as ordinary moves through the move queue; a new
//     move clears the list.
//   - Undo restart: after a restart of the level, offers to go back to where
//     the player was, replaying their moves from the start at once.
//   - Hint (button, H key): the next move towards a win, as an arrow on the
//     cube. Once per level the stored solution is played in the background
//     and the state after each of its moves kept: on that way (or on any
//     way a search found earlier in the session) the hint is its next move
//     at once. Off it, a search (its budget counted in states) looks for the
//     nearest state on a known way and points along the way there; where
//     none can be reached it says so, and how many rewinds lead back to a
//     state of the player's own on a known way (the states seen at rest,
//     and, for moves given too quickly to be seen at rest, the player's
//     steps played again in the background).
//   - Watch solution: the level again from the start, playing its stored
//     solution at normal speed.
// Hints and a watched solution are named on the completion panel; a
// setting of our own ("Hints" in the extras store, shown unless 0) takes
// both controls away for a player who wants no help at hand. None of
// it changes a rule: moves go through the player's queue, launches through
// the tubes' own task, replays through the real controls.

#include "game/assist/AssistCarry.h"
#include "game/assist/HintSearch.h"
#include "game/assist/MoveTimeline.h"
#include "game/assist/Replay.h"
#include "game/persistence/SaveSidecar.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/template.h"
#include "platform/ui/widgets.h"

#include <chrono>
#include <string>
#include <vector>

namespace tumble {

class GameController;
class SettingsStore;

inline constexpr const char* kHintsKey = "Hints";
// Whether the hint and watch-solution controls are offered (`extras` is the
// engine's extras store; a missing key shows them).
bool HintsOffered(const SettingsStore& extras);

class AssistScript : public BehaviourOf<AssistScript> {
public:
    Ref<Button> redoButton;
    Ref<GameObject> undoRestartButton;
    Ref<Text> hintText;
    Ref<Text> assistsUsedText;
    Ref<GameObject> hintButton;
    Ref<GameObject> solutionButton;
    const Template* hintArrow = nullptr;
    // The hint search's budget: wall-clock seconds (0: none) and states played.
    float hintSeconds = 0;
    int32_t hintMaxStates = 3000;
    int32_t hintMaxDepth = 60;
    // Frames a second of game time at which the hint search and the solver
    // play this level between moves (the game runs at 60). Every roll,
    // fall and landing comes out the same at 30 on every level; a level whose
    // searches were checked against the game's own step may be played
    // coarser (its level data says so). Outside 15 to 60: 30.
    int32_t searchFramesPerSecond = 30;

    // The last hint's answer, for the command line and tests.
    struct HintAnswer {
        char move = '\0';     // the letter pointed at ('\0': none)
        bool onPath = false;  // taken from a known way, without a search
        long states = 0;      // states the search played
        double seconds = 0;   // from the asking to the answer
        int rewinds = -1;     // no move: rewinds back to a known way (-1: none)
        std::string text;     // what the hint line says
    };
    const HintAnswer& lastHint() const { return answer_; }
    // The stored solution has been played and its states are known (or there is none).
    bool traced() const { return traced_; }

    // Kept across a reload of the same level.
    static inline thread_local AssistCarry carry;
    // The ways to a win known in this session, by content folder and level.
    static WinningPaths& Known(const std::string& contentDir, int buildIndex);

    AssistScript() = default;
    // A copy (a template made into a level) takes the level data, not the play so far.
    AssistScript(const AssistScript& other);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    const MethodTable& Methods() const override;

    void RedoButton();
    void UndoRestartButton();
    void HintButton();
    void WatchSolutionButton();
    // A saved level was loaded: nothing to redo, no hint, no replay, no
    // restart to undo; the moves so far are the loaded history.
    // A saved level was loaded; `steps`, where the save kept them, are the
    // player's steps with their launches (else they come from the history).
    void OnLevelLoaded(const std::vector<SaveSidecar::Step>* steps = nullptr);

    // The redo control would work now: something to redo, and a move key would be taken.
    bool CanRedo() const;
    bool CanUndoRestart() const { return !undoActions_.empty() && !replay_.playing(); }
    bool HintSearching() const { return hintWanted_ || search_.searching(); }
    bool Replaying() const { return replay_.playing(); }
    int hintsUsed() const { return hintsUsed_; }
    bool solutionWatched() const { return watched_; }
    const MoveTimeline& timeline() const { return timeline_; }
    // The arrow shown for the last hint (null when none is shown).
    GameObject* shownArrow() const;

    // The level file's "solution" string for `buildIndex`; false (and why) when it has none.
    static bool StoredSolution(Engine& engine, int buildIndex, std::string& out, std::string& error);

private:
    void Say(const std::string& text);
    void StartTrace();
    void StartHintSearch();
    void ShowHint(const SolveResult& r);
    void ShowMove(char move);
    void SayLost(bool proven, const std::vector<std::string>& replayed);
    void RecordHere();
    void HideHint();
    void ShowAssistsUsed();

    GameController* game_ = nullptr;
    int buildIndex_ = -1;
    MoveTimeline timeline_;
    Replay replay_;
    HintSearch search_;
    HintSearch trace_;  // the stored solution, played once per level
    // The search under way plays the player's steps again, for a lost
    // position's rewinds (the key after each; the loss proven or not).
    bool replayingSteps_ = false;
    bool lostProven_ = false;
    bool traced_ = false;
    // The key of the player's state after each number of steps, as seen at
    // rest once the detectors had looked (empty: not seen so).
    std::vector<std::string> stepKeys_;
    uint64_t recorded_ = ~uint64_t{0};  // the timeline generation last recorded
    uint64_t settledGeneration_ = 0;    // the timeline generation at the last frame
    int restFrames_ = 0;                // frames the level has been at rest for, this generation
    HintAnswer answer_;
    std::chrono::steady_clock::time_point asked_;
    bool hintWanted_ = false;
    uint64_t hintGeneration_ = 0;  // the timeline the search started from
    std::string hintStartKey_;
    uint64_t shownGeneration_ = 0;  // the timeline the hint shown is for
    bool hintShown_ = false;
    Ref<GameObject> arrow_;
    int hintsUsed_ = 0;
    bool watched_ = false;
    bool watchRequested_ = false;
    bool sawWin_ = false;
    // A restart to undo: the moves, the redo list and hints of the level left.
    std::string undoActions_;
    std::vector<TimelineStep> undoRedo_;
    bool undoing_ = false;
};

}  // namespace tumble
