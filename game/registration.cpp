#include "game/registration.h"

#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "game/devices/ColorController.h"
#include "game/devices/DoNotInheritParentRotation.h"
#include "game/level/AddToAllowedLocations.h"
#include "game/level/DontDestroyOnLoadScript.h"
#include "game/level/GameController.h"
#include "game/player/CameraScript.h"
#include "game/player/DetermineDirectionScript.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterGameTypes(ComponentRegistry& r) {
    // level
    r.Add<GameController>("GameController")
        .Field("player", &GameController::player)
        .Field("spawnPos", &GameController::spawnPos)
        .Field("startZoomDegrees", &GameController::startZoomDegrees)
        .Field("moveCountText", &GameController::moveCountText)
        .Field("previewScreenshotZoomInPercentage", &GameController::previewScreenshotZoomInPercentage)
        .Field("nextLevelButton", &GameController::nextLevelButton)
        .Field("playerSpawnColorIndex", &GameController::playerSpawnColorIndex)
        .Field("levelNameText", &GameController::levelNameText)
        .Field("pausePanel", &GameController::pausePanel)
        .Field("warningPanel", &GameController::warningPanel)
        .Field("saveLoadCooldownPanel", &GameController::saveLoadCooldownPanel)
        .Field("moveableBoxTemplate", &GameController::moveableBoxTemplate)
        .Field("reflectorTemplate", &GameController::reflectorTemplate)
        .Field("saveWaitDuration", &GameController::saveWaitDuration)
        .Field("saveLoadText", &GameController::saveLoadText)
        .Field("completePanel", &GameController::completePanel)
        .Field("numMovesUsedCompleted", &GameController::numMovesUsedCompleted)
        .Field("starParent", &GameController::starParent)
        .Field("bestNumMoves", &GameController::bestNumMoves);
    r.Add<DontDestroyOnLoadScript>("DontDestroyOnLoadScript");
    r.Add<AddToAllowedLocations>("AddToAllowedLocations")
        .Field("yOffset", &AddToAllowedLocations::yOffset)
        .Field("walkable", &AddToAllowedLocations::walkable);

    // player
    r.Add<PlayerScript>("PlayerScript")
        .Field("isKeyboard", &PlayerScript::isKeyboard)
        .Field("SWIPE_THRESHOLD", &PlayerScript::SWIPE_THRESHOLD)
        .Field("zoomSpeed", &PlayerScript::zoomSpeed)
        .Field("panSpeed", &PlayerScript::panSpeed)
        .Field("speed", &PlayerScript::speed)
        .Field("rotationSpeed", &PlayerScript::rotationSpeed)
        .Field("lowestBlockHeight", &PlayerScript::lowestBlockHeight);
    r.Add<CameraScript>("CameraScript")
        .Field("speedY", &CameraScript::speedY)
        .Field("smoothingDuration", &CameraScript::smoothingDuration)
        .Field("clampPanSpeed", &CameraScript::clampPanSpeed);
    r.Add<DetermineDirectionScript>("DetermineDirectionScript");

    // devices
    r.Add<ColorController>("ColorController").Field("thisColorIndex", &ColorController::thisColorIndex);
    r.Add<DoNotInheritParentRotation>("DoNotInheritParentRotation");

    // board (filled in with the blocks)
    r.Add<MoveableScript>("MoveableScript").Field("speed", &MoveableScript::speed);
    r.Add<DisintegrationScript>("DisintegrationScript");
}

}  // namespace tumble
