#pragma once
// The four move directions. The opposite of a direction is its negation.
// World +z is Forward, -z Back, +x Right, -x Left.

#include "platform/core/math.h"

#include <cstdint>

namespace tumble {

enum class Direction : int32_t { Back = -2, Left = -1, Right = 1, Forward = 2 };

inline Direction Opposite(Direction d) { return static_cast<Direction>(-static_cast<int32_t>(d)); }

// One cell in that direction; a value that is no direction gives no step.
inline Vec3 StepOf(Direction d) {
    switch (d) {
        case Direction::Right: return {1, 0, 0};
        case Direction::Left: return {-1, 0, 0};
        case Direction::Forward: return {0, 0, 1};
        case Direction::Back: return {0, 0, -1};
    }
    return {0, 0, 0};
}

}  // namespace tumble
