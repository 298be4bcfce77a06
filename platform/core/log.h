#pragma once
// Debug log: one line per call, to stderr (unless muted) and to a capture
// that tests and --dump-state read back in order.

#include <string>
#include <string_view>
#include <vector>

namespace tumble {

class DebugLog {
public:
    void Log(std::string_view line);
    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool Contains(std::string_view line) const;
    // Tests and the solver mute stderr; the capture still fills.
    void SetEcho(bool echo) { echo_ = echo; }

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace tumble
