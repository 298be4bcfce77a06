/*
 * Settles the content and data folders, opens both settings stores in the data folder, then loads
 * the templates and scenes before giving the engine its build list. Later steps use the paths set
 * by the first ones. A DataError thrown while loading becomes the caller's error string and a
 * false result.
 */
#include "app/boot.h"

#include "game/devices/ColourGlyphs.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"
#include "platform/storage/file_util.h"

#include <cstdlib>
#include <filesystem>

#ifndef TUMBLE_SOURCE_DIR
#define TUMBLE_SOURCE_DIR "."
#endif

namespace tumble {

namespace fs = std::filesystem;

std::string FindContentDir(const std::string& given, const std::string& argv0) {
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    // Climbs from the binary's folder: /opt/tumble/bin/tumble tries
    // /opt/tumble/bin/data/build.json, then /opt/tumble/data/build.json, and so on up.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "data" / "build.json", ec)) return (dir / "data").string();
        // The root is its own parent, so without this break the climb would never end.
        if (dir == dir.parent_path()) break;
    }
    return std::string(TUMBLE_SOURCE_DIR) + "/data";
}

std::string FindDataDir(const std::string& given) {
    std::string dir = given;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dir = std::string(xdg) + "/tumble";
        else
            dir = std::string(home && *home ? home : ".") + "/.local/share/tumble";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are gone by now: "saves//" gives "saves", while a bare "/" stays as it is.
    return dir;
}

bool Boot(Engine& engine, const Options& options, const std::string& argv0, std::string& error) {
    engine.contentDir = FindContentDir(options.contentDir, argv0);
    engine.dataDir = FindDataDir(options.dataDir);
    // Both stores below keep their files in this folder, so it has to exist first.
    if (!MakeDirs(engine.dataDir)) {
        error = "cannot create the data folder " + engine.dataDir;
        return false;
    }
    engine.SetSettings(std::make_unique<SettingsStore>(engine.dataDir + "/settings.json", &engine.log));
    engine.SetExtras(std::make_unique<SettingsStore>(engine.dataDir + "/extras.json", &engine.log));
    MoveColourGlyphsSettingToExtras(engine.settings(), engine.extras());
    RegisterGameTypes(engine.registry());
    try {
        std::vector<std::string> scenes = ContentLoader::LoadBuildList(engine.contentDir);
        ContentLoader::LoadTemplates(engine, engine.contentDir);
        // Check every scene once at start-up, so a bad file is reported
        // before play rather than when the player reaches it.
        std::string dir = engine.contentDir + "/scenes/";
        for (size_t i = 0; i < scenes.size(); ++i) ContentLoader::LoadScene(engine, dir + scenes[i], static_cast<int>(i));
        // Reached once the whole list has loaded without a DataError, so a bad scene leaves the
        // build list unset.
        engine.SetBuildList(scenes, ContentLoader::SceneBuilderFor(engine.contentDir, scenes));
    } catch (const DataError& ex) {
        error = ex.what();
        return false;
    }
    return true;
}

}  // namespace tumble
