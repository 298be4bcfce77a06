// The one binary: desktop game, headless runner and tools' entry point.
#include "app/boot.h"
#include "game/level/MoveDriver.h"
#include "app/options.h"
#include "game/level/LevelState.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#ifdef TUMBLE_HAS_WINDOW
#include "platform/window/desktop.h"
#endif

#include <cstdio>
#include <string>
#include <vector>

namespace tumble {
namespace {

// The level file's recorded solution, for --moves @solution.
bool SolutionOf(Engine& engine, int buildIndex, std::string& out, std::string& error) {
    const auto& list = engine.buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return false;
    }
    std::string file = engine.contentDir + "/scenes/" + list[static_cast<size_t>(buildIndex)];
    try {
        Json doc = ContentLoader::ReadJson(file);
        if (!doc.contains("solution") || !doc["solution"].is_string()) {
            error = file + ": no \"solution\" string";
            return false;
        }
        out = doc["solution"].get<std::string>();
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

int RunHeadless(Engine& engine, const Options& o, ScriptedInput& input, MoveDriver* driver) {
    long frames = 0;
    long limit = o.frames.value_or(-1);
    if (!driver && limit < 0) limit = 1;
    for (;;) {
        if (limit >= 0 && frames >= limit) break;
        if (driver) driver->BeforeFrame(engine);
        engine.Frame(kFixedFrameTime);
        ++frames;
        if (limit < 0 && driver && driver->Finished(engine)) break;
    }
    (void)input;
    return 0;
}

}  // namespace
}  // namespace tumble

int main(int argc, char** argv) {
    using namespace tumble;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string why;
    if (!ParseOptions(args, options, why)) {
        std::fprintf(stderr, "tumble: %s\n%s\n", why.c_str(), UsageLine());
        return 2;
    }
#ifndef TUMBLE_HAS_WINDOW
    options.headless = true;
#endif
    Engine engine;
    // Headless runs keep the log for --dump-state; the desktop echoes it.
    engine.log.SetEcho(!options.headless || !options.dumpState);
    if (!Boot(engine, options, argc > 0 ? argv[0] : "tumble", why)) {
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
        return 2;
    }
    int level = options.levelGiven ? options.level : 0;
    if (level >= engine.sceneCountInBuildSettings()) {
        std::fprintf(stderr, "tumble: --level %d: the build has %d scenes (0 to %d)\n", level,
                     engine.sceneCountInBuildSettings(), engine.sceneCountInBuildSettings() - 1);
        return 2;
    }
    std::string moves;
    if (options.moves) {
        moves = *options.moves;
        if (moves == "@solution" && !SolutionOf(engine, level, moves, why)) {
            std::fprintf(stderr, "tumble: --moves @solution: %s\n", why.c_str());
            return 2;
        }
    }
    ScriptedInput scripted;
    std::unique_ptr<MoveDriver> driver;
    if (options.moves) driver = std::make_unique<MoveDriver>(moves, scripted);
    if (!engine.LoadSceneNow(level, &why)) {
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
        return 2;
    }

    int status = 0;
    if (options.headless) {
        engine.SetInputSource(&scripted);
        status = RunHeadless(engine, options, scripted, driver.get());
    } else {
#ifdef TUMBLE_HAS_WINDOW
        DesktopOptions d;
        d.screenshot = options.screenshot;
        d.frames = options.frames.value_or(-1);
        d.benchFrames = options.benchFrames.value_or(0);
        if (driver) d.scripted = &scripted;
        MoveDriver* drv = driver.get();
        status = RunDesktop(engine, d, [&]() {
            if (drv) drv->BeforeFrame(engine);
            return true;
        });
#endif
    }
    if (options.dumpState) std::printf("%s\n", DumpLevelState(engine).dump(2).c_str());
    return status;
}
