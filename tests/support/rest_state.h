#pragma once
// The level at rest as the rewind tests compare it: the state dump without
// what only tells how time passed (bullets in flight, the log, the flags
// every roll sets afresh when it starts), and without a block out of play's
// drifting place. A block out of play with no history (a throw taken back)
// can never come back: it is left out as good as gone.

#include <nlohmann/json.hpp>

namespace tumble {
class Engine;
}

namespace tumble::testing {

nlohmann::json RestState(Engine& engine);

// Where bullets fly they paint the cube and the blocks between presses, on
// the clock and not by any move: `state` without the colours, and without
// the gates' answers that follow from them.
nlohmann::json WithoutBulletPaint(nlohmann::json state);

}  // namespace tumble::testing
