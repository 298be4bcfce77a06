/*
 * Turns the argument list into Options in one pass from left to right. An option with a value
 * takes the next argument through a small helper, and a second helper adds a range check for
 * numbers. Parsing stops at the first problem, and fields filled before it keep their values.
 * Checks that need the loaded content, such as whether a level exists, are left to main.
 */
#include "app/options.h"

#include <charconv>
#include <limits>

namespace tumble {

namespace {
// from_chars accepts no leading space or plus sign, and the end test refuses leftovers: "12"
// passes, while "12x" and an empty string fail. A minus sign is accepted, so callers check the
// range.
bool ToLong(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* UsageLine() {
    return "usage: tumble [--level N] [--data-dir DIR] [--content DIR] [--headless] [--moves WASDZRKLY|@solution] "
           "[--frames N] [--dump-state] [--screenshot FILE] [--capture-previews] [--bench-frames N] [--page N] [--window WxH] "
           "[--hint]";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& why) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then goes past it. The reference a still
        // names the option, which the messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                why = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Whole, and inside an int: a value beyond it would wrap to another.
        auto number = [&](long& out, long min) {
            const long max = std::numeric_limits<int>::max();
            std::string v;
            if (!value(v)) return false;
            if (!ToLong(v, out) || out < min || out > max) {
                why = a + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                      v + "\"";
                return false;
            }
            return true;
        };
        long n = 0;
        if (a == "--level") {
            if (!number(n, 0)) return false;
            o.level = static_cast<int>(n);
            // Lets main tell an explicit --level 0 from no --level at all, where --page or
            // --capture-previews picks the scene.
            o.levelGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--moves") {
            std::string m;
            if (!value(m)) return false;
            // "@solution" is kept whole here; main swaps in the stored moves once the content is
            // loaded.
            if (m != "@solution")
                for (char c : m)
                    if (std::string("WASDZRKLYwasdzrkly").find(c) == std::string::npos) {
                        why = std::string("--moves: unknown move letter '") + c + "'";
                        return false;
                    }
            o.moves = m;
        } else if (a == "--frames") {
            if (!number(n, 0)) return false;
            o.frames = n;
        } else if (a == "--dump-state") {
            o.dumpState = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--capture-previews") {
            o.capturePreviews = true;
        } else if (a == "--bench-frames") {
            // The minimum is 1 because main uses 0 for "not given".
            if (!number(n, 1)) return false;
            o.benchFrames = n;
        } else if (a == "--hint") {
            o.hint = true;
        } else if (a == "--page") {
            if (!number(n, 0)) return false;
            o.page = static_cast<int>(n);
        } else if (a == "--window") {
            std::string v;
            if (!value(v)) return false;
            size_t x = v.find_first_of("xX");
            long w = 0, h = 0;
            // "1280x720" splits at index 4 into 1280 and 720; "1280x720x2" fails because "720x2"
            // is not a number. The npos test must come first, as npos + 1 wraps to 0.
            if (x == std::string::npos || !ToLong(v.substr(0, x), w) || !ToLong(v.substr(x + 1), h) || w < 1 ||
                h < 1 || w > 16384 || h > 16384) {
                why = "--window takes a size WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + v + "\"";
                return false;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else {
            why = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace tumble
