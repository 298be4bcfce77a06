#pragma once
// What the player has done in this level, as move letters that replay it
// from the start (W A S D for rolls, R for a launch), kept in step by
// watching the player once a frame:
//   - a new move adds a step (a launch joins the step of the move before it);
//   - a rewind takes the newest step off and keeps it for redo;
//   - a move that came to nothing (a fall with no landing, undone by
//     itself) takes its step off without keeping it;
//   - a new move or launch that is not a redo clears the redo list;
//   - anything else that changes the history at once (a loaded save) starts
//     the timeline over from the history, with no launches and no redo.
// Redo steps come back newest-undone last: the next one to redo is the
// oldest move undone.
//
// Beside the steps it keeps every control given, in order (moves, Z for each
// rewind, R for each launch): rewinds do not always put back every detail,
// and playing these gives back the level exactly.

#include "game/player/MoveHistoryItem.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tumble {

class Engine;
class PlayerScript;
class TubeScript;

struct TimelineStep {
    std::string letters;  // a move letter and the launches after it, or launches alone
    int32_t count = 0;    // the move count once the step is done
};

class MoveTimeline {
public:
    // Once a frame, after the player's own step (from a LateUpdate).
    void Observe(Engine& engine, const PlayerScript& player);
    // A launch the game made itself (a redo), at the present move count;
    // `asAction` also writes its R among the controls given.
    void AddLaunch(bool asAction = true);
    // Takes the next step to redo off the list; the move it queues is then
    // taken for the redo, not for a new move. Empty when there is none.
    TimelineStep TakeRedo();
    // A saved level was loaded: the steps start over from `steps` kept with
    // the save where their moves are the history's, else from the history
    // (no launches); nothing to redo and no redo move awaited.
    void Loaded(const std::vector<MoveHistoryItem>& history, const std::vector<TimelineStep>* steps = nullptr);

    // Every step's letters, oldest first: the moves that replay the level to here.
    std::string Letters() const;
    // Every control given so far, rewinds included.
    const std::string& Actions() const { return actions_; }
    bool CanRedo() const { return !redo_.empty(); }
    const std::vector<TimelineStep>& steps() const { return steps_; }
    const std::vector<TimelineStep>& redo() const { return redo_; }
    void SetRedo(std::vector<TimelineStep> redo) { redo_ = std::move(redo); }
    // Counts every change to the steps, so a caller can tell the level moved on.
    uint64_t generation() const { return generation_; }
    // True once the steps were rebuilt from a history that changed at once:
    // replaying them may not give this state back.
    bool rebuilt() const { return rebuilt_; }

    // The move letter of a direction, and back ('\0' / false for others).
    static char Letter(Direction d);
    static bool DirectionOf(char letter, Direction& out);

private:
    void Rebuild(const std::vector<MoveHistoryItem>& history);
    // Whether kept steps are those of `history` (newest first), launches aside.
    static bool Fits(const std::vector<TimelineStep>& steps, const std::vector<MoveHistoryItem>& history);
    void NewAction();

    std::vector<MoveHistoryItem> last_;  // the player's history at the last look
    std::vector<TimelineStep> steps_;
    std::vector<TimelineStep> redo_;  // back: the next to redo
    std::deque<char> expected_;       // redo moves queued, not yet seen
    std::string actions_;
    std::vector<Ref<TubeScript>> tubes_;
    bool tubesFound_ = false;
    int lastLive_ = 0;  // launched blocks on the board at the last look
    long lastKeyPress_ = -1;
    bool inRewind_ = false;
    bool poppedInRewind_ = false;
    bool rebuilt_ = false;
    uint64_t generation_ = 0;
};

}  // namespace tumble
