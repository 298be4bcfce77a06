#include "game/persistence/SaveRecordCheck.h"

#include "game/level/GameController.h"
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveInfo.h"
#include "game/player/PlayerScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <tuple>

namespace tumble {

namespace {

std::string CellText(Vec3Int c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

// A rounded cell, or nothing when the value is no number a cell can hold.
bool CellOf(Vec3 p, Vec3Int& out) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p[i]) || std::abs(p[i]) > 1e7f) return false;
    out = RoundVecInt(p);
    return true;
}

bool IsDirection(int32_t d) { return d == -2 || d == -1 || d == 1 || d == 2; }

// Colour indexes the game's palettes hold (a bad one would index past them).
bool IsColour(int32_t c) { return c >= 0 && c < 64; }

}  // namespace

bool LevelBounds::Contains(Vec3Int c) const {
    return c.x >= min.x && c.x <= max.x && c.y >= min.y && c.y <= max.y && c.z >= min.z && c.z <= max.z;
}

LevelBounds BoundsOf(const GameController& level) {
    Vec3Int lo(INT_MAX), hi(INT_MIN);
    for (const auto& [cell, on] : level.allowedLocations) {
        Vec3Int c = RoundVecInt(cell);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (level.allowedLocations.empty()) lo = hi = Vec3Int(0);
    // Falls and landings search no lower than the level's lowest height.
    int lowest = level.play ? std::min(lo.y, static_cast<int>(level.play->lowestBlockHeight)) : lo.y;
    LevelBounds b;
    b.min = {lo.x - kSaveRecordMargin, lowest, lo.z - kSaveRecordMargin};
    b.max = hi + Vec3Int(kSaveRecordMargin);
    return b;
}

std::string CheckSaveRecord(const SaveInfo& info, const GameController& level) {
    const LevelBounds bounds = BoundsOf(level);
    auto outside = [&](const std::string& what, Vec3Int c) {
        return what + " " + CellText(c) + " is outside the level (" + CellText(bounds.min) + " to " + CellText(bounds.max) + ")";
    };
    auto heightOutside = [&](const std::string& what, int32_t h) {
        return h < bounds.min.y || h > bounds.max.y ? what + " " + std::to_string(h) + " is outside the level's heights (" +
                                                          std::to_string(bounds.min.y) + " to " + std::to_string(bounds.max.y) + ")"
                                                    : std::string();
    };

    // The counter and the cube's history: one entry a move, give or take the
    // roll a save made during a pause may catch half-way.
    const int32_t moves = info.moveCount;
    if (moves < 0) return "moveCount " + std::to_string(moves) + " is negative";
    const size_t history = info.playerMoveHistory_Directions.size();
    if (static_cast<int64_t>(history) > static_cast<int64_t>(moves) + 1 ||
        static_cast<int64_t>(moves) > static_cast<int64_t>(history) + 1)
        return "moveCount " + std::to_string(moves) + " does not match the player's " + std::to_string(history) +
               " history entries";

    // The cube.
    if (info.playerPosition.size() != 3) return "playerPosition does not hold three numbers";
    Vec3Int cube(info.playerPosition[0], info.playerPosition[1], info.playerPosition[2]);
    if (!bounds.Contains(cube)) return outside("playerPosition", cube);
    if (!IsColour(info.playerCurrentColorIndex))
        return "playerCurrentColorIndex " + std::to_string(info.playerCurrentColorIndex) + " is no colour";
    if (info.playerIsFall && level.Supports(Vec3(cube - Vec3Int(0, 1, 0))))
        return "playerIsFall is set but the player stands on a supported cell " + CellText(cube - Vec3Int(0, 1, 0));
    for (size_t i = 0; i < history; ++i) {
        if (!IsDirection(info.playerMoveHistory_Directions[i])) return "a player history direction is not a direction";
        std::string why = heightOutside("player history height", info.playerMoveHistory_heights[i]);
        if (!why.empty()) return why;
        if (!IsColour(info.playerMoveHistory_playerColorIndexes[i])) return "a player history colour is no colour";
    }

    // Teleport returns, keyed by the move after the one that teleported; a
    // rewind past a teleport may leave its entry behind, so later keys stay.
    for (size_t k = 0; k < info.teleportHistoryKeys.size(); ++k) {
        int32_t key = info.teleportHistoryKeys[k];
        if (key < 0) return "teleport history move " + std::to_string(key) + " is negative";
        Vec3Int c(info.teleportHistoryValues[3 * k], info.teleportHistoryValues[3 * k + 1], info.teleportHistoryValues[3 * k + 2]);
        if (!bounds.Contains(c)) return outside("teleport cell", c);
    }

    // The blocks.
    std::vector<BlockEntryText> blocks;
    std::string why;
    if (!MoveablesInfoText::Read(info.moveablesInfo, blocks, &why)) return "moveablesInfo: " + why;
    if (blocks.size() > kSaveRecordMaxBlocks)
        return std::to_string(blocks.size()) + " blocks, more than " + std::to_string(kSaveRecordMaxBlocks);
    std::set<std::tuple<int, int, int>> taken;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockEntryText& b = blocks[i];
        const std::string name = "block " + std::to_string(i);
        Vec3Int c;
        if (!CellOf(b.position, c)) return name + " is at no cell";
        // A block out of play keeps falling; only where it left the board counts.
        if (b.isFall ? !bounds.Contains({c.x, bounds.min.y, c.z}) : !bounds.Contains(c)) return outside(name, c);
        if (!b.isFall && !taken.insert({c.x, c.y, c.z}).second) return name + " shares its cell " + CellText(c) + " with another block";
        if (!IsColour(b.colorIndex)) return name + " has no colour " + std::to_string(b.colorIndex);
        if (b.angle < -720 || b.angle > 720) return name + " is turned " + std::to_string(b.angle) + " degrees";
        // Move numbers past the counter stay: a launched block taken back by a
        // rewind keeps the move it was made at.
        if (b.moveCountAtSpawnTime != -2 && b.moveCountAtSpawnTime < 0)
            return name + " was made at move " + std::to_string(b.moveCountAtSpawnTime);
        for (const BlockHistoryText& h : b.history) {
            // -1 is the key of launches made before the first move.
            if (h.move < -1) return name + " history move " + std::to_string(h.move) + " is below -1";
            if (!IsDirection(h.direction)) return name + " history direction is not a direction";
            if (!IsColour(h.colorIndex)) return name + " history colour is no colour";
            if (h.yRotation < -720 || h.yRotation > 720) return name + " history turn " + std::to_string(h.yRotation) + " degrees";
            why = heightOutside(name + " history height", h.height);
            if (!why.empty()) return why;
        }
    }
    return {};
}

}  // namespace tumble
