#pragma once
// The state of the running level as one JSON object (for --dump-state,
// tests and the solver's state hash), and whether the level has come to
// rest. One place, so every subsystem's part of the state sits side by side.

#include <nlohmann/json.hpp>

namespace tumble {

class Engine;

// Keys: buildIndex, moveCount, isWin, stars, player, statics, walkable,
// blocks, tubes, paths, collapsingTiles, floorButtons, teleporters, bullets, log
// (withLog) and, on menu scenes, settings.
nlohmann::json DumpLevelState(Engine& engine, bool withLog = true);

// The player is idle and not falling, its landing released, no block
// moves, no move or launch waits to start, and no rewind, launch, teleport
// or save/load cooldown is under way (or the level is won and the winning
// roll has ended). Scenes without a level controller are at rest.
bool LevelAtRest(Engine& engine);

}  // namespace tumble
