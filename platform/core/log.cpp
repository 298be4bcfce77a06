#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace tumble {

void DebugLog::Log(std::string_view line) {
    // A line stays a line: embedded newlines would break the one-line promise.
    std::string s(line);
    std::replace(s.begin(), s.end(), '\n', ' ');
    if (echo_) std::fprintf(stderr, "%s\n", s.c_str());
    // Long soak runs must not grow without bound.
    if (lines_.size() >= 100000) lines_.erase(lines_.begin(), lines_.begin() + 50000);
    lines_.push_back(std::move(s));
}

bool DebugLog::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace tumble
