#pragma once
// States known to lie on a way to a win, by solver state key: each with the
// next move along that way and how many moves are left from it. Filled from
// the level's stored solution and from ways the hint search finds, so that a
// hint on a known way needs no search, and a search off it can end as soon
// as it joins one.
//
// Keys are looked up without their first byte, whether the player's
// teleport detection is armed: every move arms or disarms it before it can
// matter, so at rest it only tells how the state was reached (a rewind
// leaves it disarmed where the moves there left it armed).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tumble {

struct WinningStep {
    char move = '\0';       // the letter to play next
    int32_t remaining = 0;  // moves left to the win, this one included
};

class WinningPaths {
public:
    // `keys[i]` is the state before `moves[i]`; the last move wins, or
    // reaches a state already known with `after` moves left from it. A state
    // met again keeps whichever way is shorter.
    void Add(const std::vector<std::string>& keys, const std::string& moves, int32_t after = 0);
    // Null when `key` is on no known way.
    const WinningStep* Find(const std::string& key) const;
    size_t size() const { return steps_.size(); }
    bool empty() const { return steps_.empty(); }

private:
    static std::string WayKey(const std::string& key) { return key.empty() ? key : key.substr(1); }
    std::unordered_map<std::string, WinningStep> steps_;
};

}  // namespace tumble
