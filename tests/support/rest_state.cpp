#include "support/rest_state.h"

#include "game/level/LevelState.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"

namespace tumble::testing {

nlohmann::json RestState(Engine& engine) {
    nlohmann::json s = DumpLevelState(engine, false);
    s.erase("bullets");
    // Whether what the cube stands in feels it (a cube whose colliders are off
    // presses what it stands on again when they come on).
    if (GameController* gc = engine.FindObjectOfType<GameController>(); gc && gc->play && s.contains("player"))
        s["player"]["felt"] = gc->play->PlayerCollidersActive();
    for (const char* k : {"justFell", "detectTeleports", "posAtPause"}) s["statics"].erase(k);
    if (s.contains("blocks")) {
        nlohmann::json kept = nlohmann::json::array();
        for (auto& b : s["blocks"]) {
            if (b.value("isFall", false)) {
                if (b["history"].empty() && b.value("moveCountAtSpawnTime", -2) >= 0) continue;
                b.erase("cell");
                b.erase("eulerY");
            }
            kept.push_back(b);
        }
        s["blocks"] = kept;
    }
    return s;
}

nlohmann::json WithoutBulletPaint(nlohmann::json s) {
    s["player"].erase("colorIndex");
    for (auto& h : s["player"]["moveHistory"])
        if (h.is_array() && h.size() > 2) h.erase(2);
    for (auto& b : s["blocks"]) {
        b.erase("colorIndex");
        // A block's history entry keeps its colour as the entry was written.
        for (auto& [move, entry] : b["history"].items())
            if (entry.is_array() && entry.size() > 1) entry.erase(1);
    }
    for (const char* k : {"allowForward", "allowBack", "allowLeft", "allowRight"}) s["statics"].erase(k);
    return s;
}

}  // namespace tumble::testing
