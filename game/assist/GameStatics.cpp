/*
 * Copies the static state of GameController, PlayerScript, SaveScript and AssistScript into one
 * value and writes it back. HintSearch swaps two such values around each slice it runs on the game
 * thread, one for the game and one for the solver's level. A static has to be copied in both
 * functions, or the game would not get it back as it was.
 */
#include "game/assist/GameStatics.h"

#include "game/assist/AssistScript.h"

#include "game/level/GameController.h"
#include "game/persistence/SaveScript.h"
#include "game/player/PlayerScript.h"

namespace tumble {

GameStatics GameStatics::Capture() {
    GameStatics s;
    s.currentSceneIndex = GameController::currentSceneIndex;
    s.moveCount = PlayerScript::moveCount;
    // Only the pointer is copied, so the controller must still exist when Restore puts it back.
    s.playerColorCon = PlayerScript::playerColorCon;
    s.restrictAllInput = PlayerScript::restrictAllInput;
    s.allowRotate = PlayerScript::allowRotate;
    s.allowForward = PlayerScript::allowForward;
    s.allowBack = PlayerScript::allowBack;
    s.allowLeft = PlayerScript::allowLeft;
    s.allowRight = PlayerScript::allowRight;
    s.moveQueue = PlayerScript::moveQueue;
    s.currentlyRewinding = PlayerScript::currentlyRewinding;
    s.detectTeleports = PlayerScript::detectTeleports;
    s.justFell = PlayerScript::justFell;
    s.isFall = PlayerScript::isFall;
    s.posAtPause = PlayerScript::posAtPause;
    s.infoToSave = SaveScript::infoToSave;
    s.carry = AssistScript::carry;
    return s;
}

void GameStatics::Restore() const {
    GameController::currentSceneIndex = currentSceneIndex;
    PlayerScript::moveCount = moveCount;
    PlayerScript::playerColorCon = playerColorCon;
    PlayerScript::restrictAllInput = restrictAllInput;
    PlayerScript::allowRotate = allowRotate;
    PlayerScript::allowForward = allowForward;
    PlayerScript::allowBack = allowBack;
    PlayerScript::allowLeft = allowLeft;
    PlayerScript::allowRight = allowRight;
    PlayerScript::moveQueue = moveQueue;
    PlayerScript::currentlyRewinding = currentlyRewinding;
    PlayerScript::detectTeleports = detectTeleports;
    PlayerScript::justFell = justFell;
    PlayerScript::isFall = isFall;
    PlayerScript::posAtPause = posAtPause;
    SaveScript::infoToSave = infoToSave;
    // carry is thread_local: Restore has to run on the thread that called Capture to reach the
    // same copy.
    AssistScript::carry = carry;
}

}  // namespace tumble
