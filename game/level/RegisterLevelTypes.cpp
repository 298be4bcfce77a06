/*
 * Ties component types to the strings they are known by, and some of their public members to field
 * names through pointers to members. The compiler catches a member that was renamed in its class
 * but not here; it does not catch a changed string, so the strings must go on matching whatever
 * refers to them. Members that are not listed keep what the code gives them.
 */
#include "game/level/AddToAllowedLocations.h"
#include "game/level/DontDestroyOnLoadScript.h"
#include "game/level/GameController.h"
#include "game/level/HudScript.h"
#include "game/level/LevelMoments.h"
#include "game/level/LevelSettingsScript.h"
#include "game/level/SoundScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterLevelTypes(ComponentRegistry& r) {
    // Wiring and per-level values are listed; state that changes in play, such as isWin,
    // allowRewind and moveables, is not.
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
    // Has no fields because Start finds the scrim, panels and buttons by name among the children.
    r.Add<HudScript>("HudScript");
    r.Add<LevelSettingsScript>("LevelSettingsScript")
        .Field("musicSlider", &LevelSettingsScript::musicSlider)
        .Field("effectsSlider", &LevelSettingsScript::effectsSlider)
        .Field("panSpeedSlider", &LevelSettingsScript::panSpeedSlider);
    // panelHold and panelSlide are not listed and keep their defaults of 0.3 and 0.35 s, so a
    // firstStarDelay below 0.65 starts the stars while the panel is still sliding.
    r.Add<LevelMoments>("LevelMoments")
        .Field("titleSeconds", &LevelMoments::titleSeconds)
        .Field("savedSeconds", &LevelMoments::savedSeconds)
        .Field("firstStarDelay", &LevelMoments::firstStarDelay)
        .Field("starInterval", &LevelMoments::starInterval);
    // These two are held apart from the fields of the same name in LevelMoments; a change to one
    // pair needs the same change to the other, or stars and sounds drift apart.
    r.Add<SoundScript>("SoundScript")
        .Field("firstStarDelay", &SoundScript::firstStarDelay)
        .Field("starInterval", &SoundScript::starInterval);
    r.Add<AddToAllowedLocations>("AddToAllowedLocations")
        .Field("yOffset", &AddToAllowedLocations::yOffset)
        .Field("walkable", &AddToAllowedLocations::walkable);

}

}  // namespace tumble
