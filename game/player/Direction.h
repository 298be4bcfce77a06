#pragma once
// The four move directions. The opposite of a direction is its negation.
// World +z is Forward, -z Back, +x Right, -x Left.

#include <cstdint>

namespace tumble {

enum class Direction : int32_t { Back = -2, Left = -1, Right = 1, Forward = 2 };

inline Direction Opposite(Direction d) { return static_cast<Direction>(-static_cast<int32_t>(d)); }

}  // namespace tumble
