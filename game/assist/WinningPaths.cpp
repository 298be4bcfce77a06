/*
 * Keeps a table from solver state to the next winning move, which Add fills and Find reads through
 * the same shortened key.
 */
#include "game/assist/WinningPaths.h"

namespace tumble {

void WinningPaths::Add(const std::vector<std::string>& keys, const std::string& moves, int32_t after) {
    const size_t n = std::min(keys.size(), moves.size());
    for (size_t i = 0; i < n; ++i) {
        // With three moves and `after` 2, the steps get 5, 4 and 3 moves remaining.
        WinningStep step{moves[i], static_cast<int32_t>(moves.size() - i) + after};
        auto [it, added] = steps_.emplace(WayKey(keys[i]), step);
        if (!added && step.remaining < it->second.remaining) it->second = step;
    }
}

const WinningStep* WinningPaths::Find(const std::string& key) const {
    auto it = steps_.find(WayKey(key));
    return it == steps_.end() ? nullptr : &it->second;
}

}  // namespace tumble
