#pragma once
// A move waiting to start: where it goes, the height it starts from, and
// whether it is a rewind roll (rewind rolls never pass through the queue).

#include "game/player/Direction.h"

namespace tumble {

struct MoveQueueItem {
    Direction direction;
    int32_t yPos;
    bool isRewind;
    MoveQueueItem(Direction d, int32_t y, bool rewind) : direction(d), yPos(y), isRewind(rewind) {}
};

}  // namespace tumble
