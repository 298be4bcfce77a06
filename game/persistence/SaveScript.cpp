#include "game/persistence/SaveScript.h"

#include "game/level/GameController.h"
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveController.h"
#include "platform/scene/engine.h"

#include <any>

namespace tumble {

const MethodTable& SaveScript::Methods() const {
    static const MethodTable t =
        MethodTableOf<SaveScript>().Call("OnSave", &SaveScript::OnSave).Call("OnLoad", &SaveScript::OnLoad);
    return t;
}

void SaveScript::Start() {
    GameObject* gc = engine().FindWithTag("GameController");
    game = gc ? gc->GetComponent<GameController>() : nullptr;
}

void SaveScript::OnSave() {
    Engine& e = engine();
    e.log.Log("save");
    infoToSave.pathHistories.clear();
    BroadcastMessage(gameObject(), "Save");
    bool ok = SaveController::SaveGame(e.dataDir, GameController::currentSceneIndex, infoToSave, e.log);
    if (game) {
        game->saveFailed = !ok;
        StartCoroutine(game->SaveAndLoadCooldown(true), "SaveAndLoadCooldown");
    }
}

void SaveScript::OnLoad() {
    Engine& e = engine();
    e.log.Log("load");
    std::optional<SaveInfo> r = SaveController::LoadGame(e.dataDir, GameController::currentSceneIndex, e.log);
    if (r) {
        std::string why = Check(*r);
        if (!why.empty()) {
            e.log.Log("save file refused: " + why);
            r.reset();
        }
    }
    if (!r) {
        e.log.Log("NOT FOUND");
        return;
    }
    BroadcastMessage(gameObject(), "Load", std::any(*r));
    if (game) StartCoroutine(game->SaveAndLoadCooldown(false), "SaveAndLoadCooldown");
}

std::string SaveScript::Check(const SaveInfo& info) {
    if (info.playerPosition.size() != 3) return "playerPosition does not hold three numbers";
    size_t n = info.playerMoveHistory_Directions.size();
    if (info.playerMoveHistory_heights.size() != n || info.playerMoveHistory_playerColorIndexes.size() != n)
        return "the player's history arrays differ in length";
    for (int32_t d : info.playerMoveHistory_Directions)
        if (d != -2 && d != -1 && d != 1 && d != 2) return "a player history direction is not a direction";
    if (info.teleportHistoryValues.size() != info.teleportHistoryKeys.size() * 3)
        return "teleport history values are not three per key";
    std::string why;
    std::vector<BlockEntryText> blocks;
    if (!MoveablesInfoText::Read(info.moveablesInfo, blocks, &why)) return "moveablesInfo: " + why;
    for (const BlockEntryText& b : blocks)
        for (const BlockHistoryText& h : b.history)
            if (h.direction != -2 && h.direction != -1 && h.direction != 1 && h.direction != 2)
                return "a block history direction is not a direction";
    std::vector<PathHistoryText> paths;
    if (!PathHistoriesText::Read(info.pathHistories, paths, &why)) return "pathHistories: " + why;
    return {};
}

}  // namespace tumble
