#pragma once
// The steps around a load that make it give back the saved level exactly,
// and the rest of the level's state a save keeps beside its record.
//
// A load runs: WhyNotRestorable (refuse before anything changes), then
// StopLevelTasks, the owners' own "Load", ApplySidecar (or, without a
// sidecar that fits, DeriveFromHistory), then SettleSilently and
// FinishFromSidecar (or DeriveFlagsFromBoard). Nothing a
// load does counts as play: no button is pressed, no pad sends, no spinner
// turns, no history gains an entry.

#include "game/persistence/SaveSidecar.h"

#include <string>

namespace tumble {

class Engine;
class GameController;
class SaveInfo;

// Empty when the record can be restored as a level at rest; otherwise what
// stands in the way: the player falling, a move counter that disagrees with
// the player's history, history keys beyond the counter, a block standing
// between cells.
std::string WhyNotRestorable(const SaveInfo& info);

// The level is at rest but for the pause's own hold on input: nothing moves,
// falls, launches, teleports or rewinds, and no direction change waits.
bool AtRestUnderPause(Engine& engine);

// Ends everything under way that would act on the level later: the
// player's roll, fall and fall undo, a rewind step, the blocks' slides and
// falls, delayed path undos, teleports, launches in flight, pending
// direction changes and bullets in flight. The blocks of now are taken out
// of play at once (the load destroys them).
void StopLevelTasks(Engine& engine, GameController& game);

// The devices' part of the level now (the digest left 0); `game.moveables`
// gives the block order, which is the record's.
SaveSidecar CaptureSidecar(Engine& engine, GameController& game);
// Puts the devices as the sidecar holds them. A list that does not fit the
// level (another count, another cell) is left out, with a log line.
void ApplySidecar(Engine& engine, GameController& game, const SaveSidecar& sidecar);
// Without a sidecar, what the restored history gives: the cube's turn and
// fall flag from its newest move, and the collapsing tiles (a tile is down
// when the cube left it in a move still in the history), walking the cube's
// cells back from where it stands.
void DeriveFromHistory(Engine& engine, GameController& game);

// Brings the physics world up to date with everything the load moved,
// created, showed or hid, without a single trigger event.
void SettleSilently(Engine& engine, GameController& game);
// After SettleSilently, without a sidecar: the direction flags from what the
// detectors see on the loaded cell.
void DeriveFlagsFromBoard(Engine& engine, GameController& game);
// After SettleSilently: the direction flags as play left them at the save
// (touches at a face's very edge and a rewind's first frame can leave them
// other than a fresh look at the board gives), and bullets and falling tiles
// moved on from where the physics world last saw them (where ApplySidecar
// put them) to where they stood.
void FinishFromSidecar(Engine& engine, GameController& game, const SaveSidecar& sidecar);

}  // namespace tumble
