#pragma once
// The save glue on the level root: a save asks every owner of level state
// (the level controller, the player, each switchable path) to write its part
// of the one shared record and writes the level's file; a load reads the
// file and hands the record to the same owners.
//
// A load checks the whole record first (array lengths, both text grammars):
// a record that would not restore cleanly is refused like a missing file,
// so a level is never half-loaded.

#include "game/persistence/SaveInfo.h"
#include "platform/scene/behaviour.h"

#include <string>

namespace tumble {

class GameController;

class SaveScript : public BehaviourOf<SaveScript> {
public:
    GameController* game = nullptr;
    static inline thread_local SaveInfo infoToSave;

    void Start() override;
    const MethodTable& Methods() const override;

    void OnSave();
    void OnLoad();

    // Empty when the record can be restored, else what is wrong with it.
    static std::string Check(const SaveInfo& info);
};

}  // namespace tumble
