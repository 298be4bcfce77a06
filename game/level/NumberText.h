#pragma once
// Numbers as the game writes them in labels and save texts: "general"
// notation, a whole number without a decimal point, otherwise up to seven
// significant digits.

#include <cstdio>
#include <string>

namespace tumble {

inline std::string FormatGeneral(float v) {
    if (v == 0.0f) return "0";  // also for -0
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace tumble
