#pragma once
// The text form of the blocks inside a save record:
//   entry;entry;...   entry = kind,x_y_z,angle,fall,colour,spawn[:item&item...]
//   item = move,direction,colour,yRotation,height
// e.g. "0,3_1_-2,90,0,2,-2:4,1,2,0,1&7,-2,2,90,1;1,0_1_5,180,0,0,-2".
// Read() checks the whole text before returning anything: a text that
// breaks the grammar gives no entries and false, so a load never half-applies.

#include "platform/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tumble {

struct BlockHistoryText {
    int32_t move, direction, colorIndex, yRotation, height;
};

struct BlockEntryText {
    int32_t kind = 0;  // 0 plain block, 1 reflector
    Vec3 position{0, 0, 0};
    int32_t angle = 0;
    bool isFall = false;
    int32_t colorIndex = 0;
    int32_t moveCountAtSpawnTime = -2;
    std::vector<BlockHistoryText> history;
};

struct MoveablesInfoText {
    static std::string Write(const std::vector<BlockEntryText>& blocks);
    // Positions may carry fractions (a block saved mid-slide); they are read
    // as numbers and rounded to cells by the caller. A kind other than 0 or 1
    // reads as a plain block.
    static bool Read(const std::string& text, std::vector<BlockEntryText>& out, std::string* why = nullptr);
};

// "name:move,t;move,f&name:&" -- one part per switchable path.
struct PathHistoryText {
    std::string name;
    std::vector<std::pair<int32_t, bool>> entries;
};

struct PathHistoriesText {
    static std::string WritePart(const PathHistoryText& path);
    static bool Read(const std::string& text, std::vector<PathHistoryText>& out, std::string* why = nullptr);
};

}  // namespace tumble
