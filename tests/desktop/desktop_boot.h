#pragma once
// Start-up for a test in a real window: the game's statics fresh, an empty
// data folder of the test's own, the shipped content booted as the game
// boots it, the log kept quiet and the shots folder there.

#include "app/boot.h"
#include "game/registration.h"
#include "platform/scene/engine.h"

#include <filesystem>
#include <string>

namespace tumble {

inline bool BootForWindowTest(Engine& engine, const std::filesystem::path& dataDir, std::string& why) {
    ResetGameStatics();
    std::filesystem::remove_all(dataDir);
    Options o;
    o.contentDir = std::string(TUMBLE_SOURCE_DIR) + "/data";
    o.dataDir = dataDir.string();
    if (!Boot(engine, o, "desktop_tests", why)) return false;
    engine.log.SetEcho(false);
    std::filesystem::create_directories(TUMBLE_SHOTS_DIR);
    return true;
}

}  // namespace tumble
