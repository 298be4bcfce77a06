#pragma once
// What outlives a reload of the same level (kept in AssistScript::carry):
// the moves, redo list and hints of the level left, for undoing a restart,
// or the wish to watch its solution.

#include "game/assist/MoveTimeline.h"

#include <string>
#include <vector>

namespace tumble {

struct AssistCarry {
    enum class Kind { None, Restarted, Watch };
    Kind kind = Kind::None;
    int buildIndex = -1;
    long frame = -1;  // the frame in which the level was left
    std::string actions;  // every control given in the level left (MoveTimeline::Actions)
    std::vector<TimelineStep> redo;
    int hintsUsed = 0;
};

}  // namespace tumble
