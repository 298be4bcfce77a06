#include "support/rest_state.h"

#include "game/level/LevelState.h"

namespace tumble::testing {

nlohmann::json RestState(Engine& engine) {
    nlohmann::json s = DumpLevelState(engine, false);
    s.erase("bullets");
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

}  // namespace tumble::testing
