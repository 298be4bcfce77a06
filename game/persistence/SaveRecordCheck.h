#pragma once
// Checks a save record against the level it would be restored into, before
// any of it is applied: the move counter and the histories agree, every cell
// the record names (the cube, the blocks, their history heights, the
// teleport returns) lies inside the level's bounds, no two blocks at rest
// share a cell, and the cube's fall flag fits where it stands. A record
// written by the game always passes; one that fails would overflow a
// counter, send a search a billion cells down or stack blocks into a freeze.

#include "platform/core/math.h"

#include <string>

namespace tumble {

class GameController;
class SaveInfo;

// The box a record's cells must lie in: the level's cells with a margin
// around them and above, down to the level's lowest height.
struct LevelBounds {
    Vec3Int min{0, 0, 0};
    Vec3Int max{0, 0, 0};  // inclusive
    bool Contains(Vec3Int cell) const;
};

// Beyond the board's cells a record may name this many cells either way and above.
constexpr int kSaveRecordMargin = 8;
// More blocks than this no level makes, launches included.
constexpr size_t kSaveRecordMaxBlocks = 1000;

LevelBounds BoundsOf(const GameController& level);
// Empty when the record fits the level, else its first fault in a few words.
// The record's grammar and array lengths are checked first (SaveScript::Check).
std::string CheckSaveRecord(const SaveInfo& info, const GameController& level);

}  // namespace tumble
