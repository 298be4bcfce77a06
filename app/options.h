#pragma once
// The command line of the one binary. Parse() fills Options or returns false
// with a one-line reason; main prints the usage line and exits 2.

#include <optional>
#include <string>
#include <vector>

namespace tumble {

struct Options {
    int level = 0;
    bool levelGiven = false;
    std::string dataDir;
    std::string contentDir;
    bool headless = false;
    std::optional<std::string> moves;
    std::optional<long> frames;
    bool dumpState = false;
    std::string screenshot;
    bool capturePreviews = false;
    std::optional<long> benchFrames;
    std::optional<int> page;
    bool hint = false;
    bool web = false;
    int windowWidth = 0;   // --window WxH; 0 keeps the default size
    int windowHeight = 0;
};

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& why);
const char* UsageLine();

}  // namespace tumble
