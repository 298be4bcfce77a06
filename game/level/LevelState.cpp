/*
 * Collects a picture of the scene from the player statics, the controller and the components found
 * by type, and judges from the same state whether the level is still busy. In DumpLevelState the
 * parts that hang on the controller are left out when there is none, while the statics,
 * teleporters and bullets are written anyway. Things on the board are given by rounded cell, which
 * hides small float differences, but bullets keep their exact position. LevelAtRest asks the
 * controller first and then the input and rewind locks.
 */
#include "game/level/LevelState.h"

#include "game/board/ButtonScript.h"
#include "game/board/CollapseScript.h"
#include "game/board/MoveableScript.h"
#include "game/board/PathMapTo3D.h"
#include "game/devices/BulletScript.h"
#include "game/devices/ColorController.h"
#include "game/devices/TeleportScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/GameController.h"
#include "game/menus/LevelSelectMenuScript.h"
#include "game/menus/LevelSelectionElementButtonScript.h"
#include "game/menus/MenuScript.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"

#include <cmath>

namespace tumble {

namespace {
nlohmann::json Cell(Vec3Int c) { return nlohmann::json::array({c.x, c.y, c.z}); }

// Looked up by tag on each call, so no pointer is kept across a scene change; null in a scene
// without a controller.
GameController* Controller(Engine& e) {
    GameObject* o = e.FindWithTag("GameController");
    return o ? o->GetComponent<GameController>() : nullptr;
}
}  // namespace

nlohmann::json DumpLevelState(Engine& engine, bool withLog) {
    using nlohmann::json;
    json out = json::object();
    out["buildIndex"] = engine.activeBuildIndex();
    out["moveCount"] = PlayerScript::moveCount;
    GameController* gc = Controller(engine);
    out["isWin"] = gc && gc->isWin;
    // lastStars counts only once the level is won; until then the value is 0.
    out["stars"] = gc && gc->isWin ? gc->lastStars : 0;

    if (gc && gc->play) {
        PlayerScript& p = *gc->play;
        json player = json::object();
        player["cell"] = Cell(GameController::RoundedVectorInt(p.transform().position()));
        player["colorIndex"] = PlayerScript::playerColorCon ? PlayerScript::playerColorCon->thisColorIndex : 0;
        // Each entry is [direction, yPos, colorIndex], in the order of moveHistory. Starting from
        // json::array() keeps an empty history as [] and not null.
        json history = json::array();
        for (const MoveHistoryItem& h : p.moveHistory)
            history.push_back({static_cast<int>(h.direction), h.yPos, h.colorIndex});
        player["moveHistory"] = history;
        json teleports = json::object();
        // JSON keys are text, so move numbers sort as strings: "10" comes before "2".
        for (const auto& [move, cell] : p.teleportHistory) teleports[std::to_string(move)] = Cell(cell);
        player["teleportHistory"] = teleports;
        out["player"] = player;
    }

    // A braced list whose items all are pairs with a string first becomes a JSON object; one item
    // of another shape would make the whole an array.
    out["statics"] = {
        {"moveCount", PlayerScript::moveCount},
        {"restrictAllInput", PlayerScript::restrictAllInput},
        {"allowRotate", PlayerScript::allowRotate},
        {"allowForward", PlayerScript::allowForward},
        {"allowBack", PlayerScript::allowBack},
        {"allowLeft", PlayerScript::allowLeft},
        {"allowRight", PlayerScript::allowRight},
        {"moveQueue", PlayerScript::moveQueue.size()},
        {"currentlyRewinding", PlayerScript::currentlyRewinding},
        {"detectTeleports", PlayerScript::detectTeleports},
        {"justFell", PlayerScript::justFell},
        {"isFall", PlayerScript::isFall},
        {"posAtPause", Cell(PlayerScript::posAtPause)},
    };

    if (gc) {
        int trueCount = 0;
        // Entries can be present but false, so the size and the number of true ones are given
        // separately.
        for (auto& [k, v] : gc->allowedLocations) trueCount += v ? 1 : 0;
        out["walkable"] = {{"count", gc->allowedLocations.size()}, {"trueCount", trueCount}};
        out["allowRewind"] = gc->allowRewind;

        json blocks = json::array();
        for (MoveableScript* m : gc->moveables) {
            // The cell comes from the parent, while the angle below comes from the block's own
            // transform; a block without a parent gives its own position.
            Transform* root = m->transform().parent();
            json history = json::object();
            // Keyed by move number; the values are told apart only by their place in [direction,
            // colorIndex, yRotation, height].
            for (const auto& [move, h] : m->moveHistory)
                history[std::to_string(move)] = {static_cast<int>(h.direction), h.colorIndex, h.yRotation, h.height};
            blocks.push_back({
                {"cell", Cell(GameController::RoundedVectorInt((root ? *root : m->transform()).position()))},
                {"eulerY", m->transform().eulerAngles().y},
                {"colorIndex", m->colorCon ? m->colorCon->thisColorIndex : 0},
                {"isFall", m->isFall},
                {"stillMoving", m->stillMoving},
                {"moveCountAtSpawnTime", m->moveCountAtSpawnTime},
                {"history", history},
            });
        }
        out["blocks"] = blocks;
        json tubes = json::array();
        for (TubeScript* t : engine.FindObjectsOfType<TubeScript>())
            tubes.push_back({{"live", t->LiveObjects()}, {"quota", t->maxNumberOfObjectsInGame}});
        out["tubes"] = tubes;
        json paths = json::array();
        for (PathMapTo3D* p : engine.FindObjectsOfType<PathMapTo3D>()) {
            json history = json::object();
            for (const auto& [move, on] : p->activeHistory) history[std::to_string(move)] = on;
            paths.push_back({{"name", p->gameObject().name}, {"currentlyEnabled", p->currentlyEnabled}, {"activeHistory", history}});
        }
        out["paths"] = paths;
        json collapsing = json::array();
        // Takes OriginalPosition() and not the transform, so the cell does not depend on where a
        // falling tile is now.
        for (CollapseScript* c : engine.FindObjectsOfType<CollapseScript>())
            collapsing.push_back({{"cell", Cell(GameController::RoundedVectorInt(c->OriginalPosition()))}, {"fallen", c->Fallen()}});
        out["collapsingTiles"] = collapsing;
        json floorButtons = json::array();
        for (ButtonScript* b : engine.FindObjectsOfType<ButtonScript>())
            floorButtons.push_back({{"name", b->gameObject().name}, {"used", b->used()}});
        out["floorButtons"] = floorButtons;
    }

    json teleporters = json::array();
    for (TeleportScript* t : engine.FindObjectsOfType<TeleportScript>()) {
        // The first child marks the teleporter's cell when there is one; otherwise its own
        // position serves.
        Transform* marker = t->transform().GetChild(0);
        Vec3 at = marker ? marker->position() : t->transform().position();
        teleporters.push_back({{"cell", Cell(GameController::RoundedVectorInt(at))}, {"allowTeleport", t->allowTeleport}});
    }
    out["teleporters"] = teleporters;
    json bullets = json::array();
    for (BulletScript* b : engine.FindObjectsOfType<BulletScript>()) {
        Vec3 at = b->transform().position();
        // A bullet without a ColorController is written with colour 0, as the player and blocks
        // are.
        ColorController* carrier = b->gameObject().GetComponent<ColorController>();
        bullets.push_back({{"position", {at.x, at.y, at.z}}, {"colorIndex", carrier ? carrier->thisColorIndex : 0}});
    }
    out["bullets"] = bullets;

    // The menus: every key of the settings store and the level buttons of the page shown.
    auto* select = engine.FindObjectOfType<LevelSelectMenuScript>();
    if (select || engine.FindObjectOfType<MenuScript>()) {
        json settings = json::object();
        for (const auto& [key, value] : engine.settings().values()) {
            // A value that is not an int32_t must be a float here, as std::get throws on any other
            // type. A stored 0.3f, about 0.300000012 as a double, comes out as 0.3.
            if (const int32_t* i = std::get_if<int32_t>(&value))
                settings[key] = *i;
            else  // floats as the slider shows them, without float noise
                settings[key] = std::round(static_cast<double>(std::get<float>(value)) * 1e6) / 1e6;
        }
        out["settings"] = settings;
    }
    if (select) {
        // An empty list means that no page is shown or that the page has no buttons.
        json buttons = json::array();
        if (GameObject* page = select->shownPage())
            for (auto* b : page->GetComponentsInChildren<LevelSelectionElementButtonScript>())
                buttons.push_back({{"sceneIndex", b->sceneIndex}, {"isLocked", b->locked()}, {"starCount", b->stars()}});
        out["buttons"] = buttons;
    }

    if (withLog) out["log"] = engine.log.Lines();
    return out;
}

bool LevelAtRest(Engine& engine) {
    GameController* gc = Controller(engine);
    if (!gc) return true;
    if (!gc->AtRest()) return false;
    // Answered before the lock tests, so a won level is at rest even while input is restricted or
    // rewind is not allowed.
    if (gc->isWin) return true;
    return gc->allowRewind && !PlayerScript::restrictAllInput;
}

}  // namespace tumble
