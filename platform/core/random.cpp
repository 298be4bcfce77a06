#include "platform/core/random.h"

#include <utility>

namespace tumble {

float Random::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    // Our own mapping rather than std::uniform_real_distribution, whose
    // output differs between standard libraries: a seeded run must replay
    // the same on the desktop and in the browser.
    double u = static_cast<double>(engine_()) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

}  // namespace tumble
