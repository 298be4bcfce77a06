#pragma once
// One counted move of the player: the direction it went, the height of the
// cell it started from, and the player's colour index when it was queued.

#include "game/player/Direction.h"

namespace tumble {

struct MoveHistoryItem {
    Direction direction;
    int32_t yPos;
    int32_t colorIndex;
    MoveHistoryItem(Direction d, int32_t y, int32_t color) : direction(d), yPos(y), colorIndex(color) {}
};

}  // namespace tumble
