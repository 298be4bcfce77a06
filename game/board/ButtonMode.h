#pragma once
// What a floor button's touch does to its path.

#include <cstdint>

namespace tumble {

enum class ButtonMode : int32_t {
    toggle = 0,
    activateOnly = 1,
    deactivateOnly = 2,
    hold = 3,
};

}  // namespace tumble
