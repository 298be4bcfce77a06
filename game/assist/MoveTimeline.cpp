#include "game/assist/MoveTimeline.h"

#include "game/devices/TubeScript.h"
#include "game/level/LevelState.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"

namespace tumble {

namespace {

bool Same(const MoveHistoryItem& a, const MoveHistoryItem& b) {
    return a.direction == b.direction && a.yPos == b.yPos && a.colorIndex == b.colorIndex;
}

// a[from..] equals b[bFrom..], both running to their ends.
bool SameTail(const std::vector<MoveHistoryItem>& a, size_t from, const std::vector<MoveHistoryItem>& b, size_t bFrom) {
    if (a.size() - from != b.size() - bFrom) return false;
    for (size_t i = 0; from + i < a.size(); ++i)
        if (!Same(a[from + i], b[bFrom + i])) return false;
    return true;
}

bool HasMove(const std::string& letters) {
    Direction d;
    return !letters.empty() && MoveTimeline::DirectionOf(letters[0], d);
}

}  // namespace

char MoveTimeline::Letter(Direction d) {
    switch (d) {
        case Direction::Forward: return 'W';
        case Direction::Left: return 'A';
        case Direction::Back: return 'S';
        case Direction::Right: return 'D';
    }
    return '\0';
}

bool MoveTimeline::DirectionOf(char letter, Direction& out) {
    switch (letter) {
        case 'W': out = Direction::Forward; return true;
        case 'A': out = Direction::Left; return true;
        case 'S': out = Direction::Back; return true;
        case 'D': out = Direction::Right; return true;
        default: return false;
    }
}

void MoveTimeline::Observe(Engine& engine, const PlayerScript& player) {
    const std::vector<MoveHistoryItem>& h = player.moveHistory;  // newest first
    const bool rewinding = engine.scheduler().CountNamed("Rewind") > 0;
    // A fall undoing itself while a rewind waits for it is still a move that came to nothing.
    const bool undoneByRewind = rewinding && engine.scheduler().CountNamed("UndoFall") == 0;
    if (rewinding && !inRewind_) {
        poppedInRewind_ = false;
        actions_ += 'Z';
    }

    const size_t n = last_.size(), m = h.size();
    if (m == n + 1 && SameTail(h, 1, last_, 0)) {
        // A move began; its step is done once the count has gone up.
        char letter = Letter(h.front().direction);
        if (!expected_.empty() && expected_.front() == letter)
            expected_.pop_front();
        else
            NewAction();
        steps_.push_back({std::string(1, letter), PlayerScript::moveCount + 1});
        actions_ += letter;
        ++generation_;
    } else if (m + 1 == n && SameTail(h, 0, last_, 1)) {
        // The newest move was undone: by a rewind, or by itself (a fall with no landing).
        if (!steps_.empty()) {
            if (undoneByRewind) redo_.push_back(steps_.back());
            steps_.pop_back();
        }
        if (undoneByRewind) poppedInRewind_ = true;
        ++generation_;
    } else if (m == n && m > 0 && SameTail(h, 1, last_, 1) && h.front().direction == last_.front().direction) {
        // A fall that landed rewrote its own entry: the same move.
    } else if (!SameTail(h, 0, last_, 0)) {
        Rebuild(h);
    }
    last_ = h;

    // A rewind undoes the launches of the move count it finds, even with no
    // move to roll back (launches before the first move).
    if (inRewind_ && !rewinding && !poppedInRewind_ && !steps_.empty() && !HasMove(steps_.back().letters) &&
        steps_.back().count == PlayerScript::moveCount) {
        redo_.push_back(steps_.back());
        steps_.pop_back();
        ++generation_;
    }
    inRewind_ = rewinding;

    if (!tubesFound_) {
        // The tubes are part of the level: found once.
        tubesFound_ = true;
        for (TubeScript* t : engine.FindObjectsOfType<TubeScript>()) tubes_.push_back(t->gameObject().RefTo(t));
    }
    int live = 0;
    for (const Ref<TubeScript>& t : tubes_)
        if (t) live += t->LiveObjects();
    // The R is written among the controls when the key is taken, in its
    // place among the other presses; its launch may start frames later.
    if (TubeScript::keyPressFrame == engine.time.frameCount && lastKeyPress_ != engine.time.frameCount) {
        lastKeyPress_ = engine.time.frameCount;
        actions_ += 'R';
    }
    if (live > lastLive_ && TubeScript::keyLaunchFrame == engine.time.frameCount) {
        NewAction();
        AddLaunch(false);
    }
    lastLive_ = live;

    // A redo move that never started (the level moved on first) is not waited for.
    if (!expected_.empty() && LevelAtRest(engine)) expected_.clear();
}

void MoveTimeline::NewAction() {
    redo_.clear();
    expected_.clear();
}

void MoveTimeline::AddLaunch(bool asAction) {
    if (!steps_.empty() && steps_.back().count == PlayerScript::moveCount)
        steps_.back().letters += 'R';
    else
        steps_.push_back({"R", PlayerScript::moveCount});
    if (asAction) actions_ += 'R';
    ++generation_;
}

TimelineStep MoveTimeline::TakeRedo() {
    if (redo_.empty()) return {};
    TimelineStep s = std::move(redo_.back());
    redo_.pop_back();
    if (HasMove(s.letters)) expected_.push_back(s.letters[0]);
    return s;
}

std::string MoveTimeline::Letters() const {
    std::string out;
    for (const TimelineStep& s : steps_) out += s.letters;
    return out;
}

void MoveTimeline::Loaded(const std::vector<MoveHistoryItem>& history, const std::vector<TimelineStep>* steps) {
    Rebuild(history);
    if (steps && Fits(*steps, history)) {
        // Rebuild's steps, with the launches they had.
        steps_ = *steps;
        actions_ = Letters();
    }
    last_ = history;
    inRewind_ = false;
    poppedInRewind_ = false;
}

bool MoveTimeline::Fits(const std::vector<TimelineStep>& steps, const std::vector<MoveHistoryItem>& history) {
    // Oldest first: each step with a move is the history's next move, ending
    // at the count after it; launches alone come before the first move.
    const int32_t first = PlayerScript::moveCount - static_cast<int32_t>(history.size());
    size_t moves = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const TimelineStep& s = steps[i];
        Direction d;
        const bool hasMove = !s.letters.empty() && DirectionOf(s.letters[0], d);
        if (s.letters.find_first_not_of("R", hasMove ? 1 : 0) != std::string::npos) return false;
        if (!hasMove) {
            if (moves > 0 || s.count != first) return false;
            continue;
        }
        if (moves >= history.size() || history[history.size() - 1 - moves].direction != d) return false;
        ++moves;
        if (s.count != first + static_cast<int32_t>(moves)) return false;
    }
    return moves == history.size();
}

void MoveTimeline::Rebuild(const std::vector<MoveHistoryItem>& history) {
    steps_.clear();
    const int32_t first = PlayerScript::moveCount - static_cast<int32_t>(history.size());
    for (size_t i = history.size(); i-- > 0;)
        steps_.push_back({std::string(1, Letter(history[i].direction)),
                          first + static_cast<int32_t>(history.size() - i)});
    redo_.clear();
    expected_.clear();
    actions_ = Letters();
    rebuilt_ = true;
    ++generation_;
}

}  // namespace tumble
