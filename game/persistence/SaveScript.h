#pragma once
// The save glue on the level root: a save asks every owner of level state
// (the level controller, the player, each switchable path) to write its part
// of the one shared record and writes the level's file; a load reads the
// file and hands the record to the same owners.
//
// A save records the level at rest. The pause panel opens mid-move too; a
// save made while something moves writes the level as it stood at its last
// rest, before the move under way, and its notice says so. Beside the file
// goes a small sidecar with what the record has no place for (SaveSidecar).
//
// A load checks the whole record first (array lengths, both text grammars,
// a level at rest that agrees with its own histories): a record that would
// not restore cleanly is refused like a missing file, so a level is never
// half-loaded. A load then stops everything under way, restores, and
// settles the board without a trigger firing (LevelRestore); it clears the
// redo list, hints and replays.

#include "game/persistence/SaveInfo.h"
#include "game/persistence/SaveSidecar.h"
#include "platform/scene/behaviour.h"

#include <any>
#include <string>
#include <vector>

namespace tumble {

class GameController;

class SaveScript : public BehaviourOf<SaveScript> {
public:
    GameController* game = nullptr;
    static inline thread_local SaveInfo infoToSave;
    // Set while the level's last rest is being taken down: the owners write
    // their parts without their log lines.
    static inline thread_local bool capturing = false;

    void Start() override;
    void LateUpdate() override;
    const MethodTable& Methods() const override;

    void OnSave();
    void OnLoad();

    // Empty when the record can be restored, else what is wrong with it.
    static std::string Check(const SaveInfo& info);

    // The level now, as the owners write it, and the devices beside it: in
    // memory what a save would write (take it with the level at rest).
    void Capture(SaveInfo& info, SaveSidecar& sidecar);
    // Puts back a level taken by Capture on this level, as a load does but
    // from memory: no file, no notice, no cooldown (input is free at once),
    // and the hints and redo list left alone. Nothing is checked; `info` must be restorable
    // (WhyNotRestorable empty).
    void Restore(const SaveInfo& info, const SaveSidecar& sidecar);

private:
    void RestoreFrom(const SaveInfo& info, const SaveSidecar* sidecar);
    // The player's steps as the redo knows them, into a sidecar about to be kept.
    void AddTimeline(SaveSidecar& sidecar);
    // What a broadcast of `name` (with `arg`, if any) below the level root does.
    void Tell(const char* name, const std::any* arg);
    std::vector<Ref<Behaviour>> owners_;
    bool ownersFound_ = false;

    // The level as it stood when it last came to rest.
    SaveInfo restInfo_;
    SaveSidecar restSidecar_;
    bool haveRest_ = false;
    bool wasAtRest_ = false;
};

}  // namespace tumble
