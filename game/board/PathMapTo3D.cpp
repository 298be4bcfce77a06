#include "game/board/PathMapTo3D.h"

#include "game/board/TilemapTo3D.h"
#include "game/level/GameController.h"
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveInfo.h"
#include "game/persistence/SaveScript.h"
#include "game/player/PlayerScript.h"
#include "platform/render/tilemap.h"
#include "platform/scene/engine.h"

namespace tumble {

const MethodTable& PathMapTo3D::Methods() const {
    static const MethodTable t = MethodTableOf<PathMapTo3D>()
                                     .Call("path_OnRewind", &PathMapTo3D::path_OnRewind)
                                     .Call("Save", &PathMapTo3D::Save)
                                     .CallWith("Load", &PathMapTo3D::Load);
    return t;
}

void PathMapTo3D::Awake() { childrenTransforms.clear(); }

void PathMapTo3D::Start() {
    Engine& e = engine();
    // 1. The flat map only says where the path's tiles go; it is never drawn.
    secretTilemap = gameObject().GetComponent<TileMap>();
    if (secretTilemap) {
        rend = &secretTilemap->renderer();
        rend->enabled = false;
    }
    // 2.
    GameObject* controller = e.FindWithTag("GameController");
    game = controller ? controller->GetComponent<GameController>() : nullptr;
    // 3.
    GameObject* creator = e.FindWithTag("Level Creator");
    tile = creator ? creator->GetComponent<TilemapTo3D>() : nullptr;

    GameObject* parent = spawnParent.Get();
    if (!secretTilemap || !tile || !parent) {
        e.log.Log("PathMapTo3D \"" + gameObject().name + "\": " +
                  (!secretTilemap ? "no tile map on the path" : !tile ? "no TilemapTo3D tagged \"Level Creator\"" : "no spawnParent"));
        return;
    }
    // 4.
    tile->MapTilemap(*secretTilemap, startEnabled, parent);
    // 5. The tiles' own children count too: each of them stands over a cell.
    parent->Walk(false, [&](GameObject& o) {
        if (&o != parent) childrenTransforms.push_back(o.SelfRef());
        return true;
    });
    // 6. Never skipped by the "already in that state" test.
    currentlyEnabled = !startEnabled;
    SetPathActive(startEnabled, false, true);
    currentlyEnabled = startEnabled;
}

void PathMapTo3D::SetPathActive(bool wantActive, bool isRewind, bool isInit) {
    // 1.
    if (currentlyEnabled == wantActive) return;
    // 2. A key nothing registered stays absent; a key another map registered
    //    still follows the path, so a path can also cut a hole in the floor.
    if (game) {
        for (const Ref<GameObject>& child : childrenTransforms) {
            GameObject* o = child.Get();
            if (!o) continue;
            Vec3 key = GameController::RoundedPos(o->transform().position() - Vec3(0, 0.5f, 0));
            auto it = game->allowedLocations.find(key);
            if (it != game->allowedLocations.end()) it->second = wantActive;
        }
    }
    // 3.
    if (GameObject* parent = spawnParent.Get()) parent->SetActive(wantActive);
    // 4.
    currentlyEnabled = wantActive;
    // 5. The first switch of a move is the one a rewind undoes.
    if (!isRewind && !isInit) activeHistory.try_emplace(PlayerScript::changeKey, wantActive);
}

void PathMapTo3D::path_OnRewind() {
    // The rewind sends this once the level is at rest and before the
    // player's step, so the counter still names the move being undone, also
    // when that move ended in a fall; undoing at once lets the roll back
    // find the cells it returns to as they were.
    int32_t k = PlayerScript::moveCount - 1;
    auto it = activeHistory.find(k);
    if (it != activeHistory.end()) {
        SetPathActive(!it->second, true, false);
        activeHistory.erase(k);
    }
}

void PathMapTo3D::Save() {
    PathHistoryText part;
    part.name = gameObject().name;
    for (const auto& [move, on] : activeHistory) part.entries.emplace_back(move, on);
    std::string& text = SaveScript::infoToSave.pathHistories;
    text += PathHistoriesText::WritePart(part);
    if (!SaveScript::capturing) engine().log.Log(text);
}

void PathMapTo3D::Load(const SaveInfo& saveInfo) {
    // 1.-2. The save glue has checked the grammar before any owner loads.
    std::vector<PathHistoryText> parts;
    if (!PathHistoriesText::Read(saveInfo.pathHistories, parts)) return;
    const PathHistoryText* mine = nullptr;
    for (const PathHistoryText& p : parts)
        if (p.name == gameObject().name) {
            mine = &p;
            break;
        }
    if (!mine) return;
    // 3.
    activeHistory.clear();
    for (const auto& [move, on] : mine->entries) activeHistory.try_emplace(move, on);
    // 4.
    for (const auto& [move, on] : activeHistory)
        engine().log.Log(std::to_string(move) + ": " + (on ? "True" : "False") + ", ");
    // The record holds the history, not the state: the state is the newest
    // switch, or the start state when nothing was switched. Applied even when
    // it seems to match, so the cells under the tiles agree with it again.
    bool want = activeHistory.empty() ? startEnabled : activeHistory.rbegin()->second;
    currentlyEnabled = !want;
    SetPathActive(want, true, false);
}

}  // namespace tumble
