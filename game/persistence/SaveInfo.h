#pragma once
// The save record of one level state. The member order is the order in the
// file. Absent strings and arrays are written as nulls and read back empty.

#include <cstdint>
#include <string>
#include <vector>

namespace tumble {

class SaveInfo {
public:
    std::string pathHistories;
    std::vector<int32_t> playerPosition;
    int32_t playerCurrentColorIndex = 0;
    bool playerIsFall = false;
    int32_t moveCount = 0;
    std::vector<int32_t> playerMoveHistory_Directions;
    std::vector<int32_t> playerMoveHistory_heights;
    std::vector<int32_t> playerMoveHistory_playerColorIndexes;
    std::vector<int32_t> teleportHistoryKeys;
    std::vector<int32_t> teleportHistoryValues;
    std::string moveablesInfo;
};

}  // namespace tumble
