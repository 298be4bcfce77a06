/*
 * Gathers the registration functions of the subsystems into one call and puts shared game state
 * back to starting values between levels run in one process. The subsystem functions are declared
 * here by hand, so a new subsystem needs both a declaration and a call in RegisterGameTypes.
 */
#include "game/registration.h"

#include "game/assist/AssistScript.h"
#include "game/level/GameController.h"
#include "game/menus/ScreenshotHandler.h"
#include "game/player/PlayerScript.h"

namespace tumble {

// Each subsystem registers its own behaviours, in its own folder.
void RegisterLevelTypes(ComponentRegistry& r);
void RegisterPlayerTypes(ComponentRegistry& r);
void RegisterBoardTypes(ComponentRegistry& r);
void RegisterTilemapTypes(ComponentRegistry& r);
void RegisterPathTypes(ComponentRegistry& r);
void RegisterDeviceTypes(ComponentRegistry& r);
void RegisterColourDeviceTypes(ComponentRegistry& r);
void RegisterPersistenceTypes(ComponentRegistry& r);
void RegisterMenuTypes(ComponentRegistry& r);
void RegisterAssistTypes(ComponentRegistry& r);

void RegisterGameTypes(ComponentRegistry& registry) {
    RegisterLevelTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterBoardTypes(registry);
    RegisterTilemapTypes(registry);
    RegisterPathTypes(registry);
    RegisterDeviceTypes(registry);
    RegisterColourDeviceTypes(registry);
    RegisterPersistenceTypes(registry);
    RegisterMenuTypes(registry);
    RegisterAssistTypes(registry);
}

// The player's statics are thread-local, so this resets the set of the calling thread only; a
// worker that plays levels has to call it itself.
void ResetGameStatics() {
    GameController::currentSceneIndex = 0;
    PlayerScript::moveCount = 0;
    // Drops the pointer without deleting anything, so no later level starts with a colour
    // controller from an earlier one.
    PlayerScript::playerColorCon = nullptr;
    PlayerScript::restrictAllInput = false;
    PlayerScript::allowRotate = true;
    PlayerScript::allowForward = PlayerScript::allowBack = PlayerScript::allowLeft = PlayerScript::allowRight = true;
    PlayerScript::moveQueue.clear();
    PlayerScript::currentlyRewinding = false;
    PlayerScript::detectTeleports = true;
    PlayerScript::justFell = false;
    PlayerScript::isFall = false;
    PlayerScript::posAtPause = {0, 0, 0};
    ScreenshotHandler::ResetStatics();
    AssistScript::carry = {};
}

}  // namespace tumble
