// The one binary: desktop game, headless runner and tools' entry point.
#include "app/boot.h"
#include "game/level/MoveDriver.h"
#include "app/options.h"
#include "game/assist/AssistScript.h"
#include "game/level/LevelState.h"
#include "game/menus/LevelSelectMenuScript.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/PreviewCapture.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#ifdef TUMBLE_HAS_WINDOW
#include "platform/window/desktop.h"
#endif

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tumble {
namespace {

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

// Asks for a hint as the H key does, runs frames until it is answered, and
// prints it as one JSON object.
int PrintHint(Engine& engine) {
    auto* assist = engine.FindObjectOfType<AssistScript>();
    if (!assist) {
        std::fprintf(stderr, "tumble: --hint: this scene has no level to hint at\n");
        return 2;
    }
    assist->HintButton();
    // Ten minutes of frames at most; a search on a worker is waited for, not hurried.
    auto frameStart = std::chrono::steady_clock::now();
    for (long i = 0; assist->HintSearching() && i < 60L * 600; ++i) {
        engine.Frame(kFixedFrameTime);
        if (!assist->HintSearching()) break;
#ifdef __EMSCRIPTEN__
        // Without threads the search runs a slice a frame, and a page gets a
        // frame each 1/60 s: wait out the rest of it, so that `seconds` is
        // what a player in the browser waits (node has no animation frames).
        while (std::chrono::steady_clock::now() < frameStart + std::chrono::microseconds(16667)) {
        }
        frameStart = std::chrono::steady_clock::now();
#else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        (void)frameStart;
#endif
    }
    const AssistScript::HintAnswer& a = assist->lastHint();
    nlohmann::ordered_json out;
    out["hint"] = a.move ? nlohmann::ordered_json(std::string(1, a.move)) : nlohmann::ordered_json(nullptr);
    out["states"] = a.states;
    out["seconds"] = a.seconds;
    out["onPath"] = a.onPath;
    if (!a.move) {
        out["text"] = a.text;
        if (a.rewinds > 0) out["rewinds"] = a.rewinds;
    }
    std::printf("%s\n", out.dump().c_str());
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
    if (options.hint) options.headless = true;  // an answer on the command line, not a window
    Engine engine;
    if (options.windowWidth > 0) {
        engine.screenWidth = options.windowWidth;
        engine.screenHeight = options.windowHeight;
    }
    // Headless runs keep the log for --dump-state; the desktop echoes it.
    engine.log.SetEcho(!options.headless || !options.dumpState);
    if (!Boot(engine, options, argc > 0 ? argv[0] : "tumble", why)) {
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
        return 2;
    }
    // --capture-previews starts at the first level, --page on the level select.
    int level = options.levelGiven ? options.level : options.capturePreviews ? 2 : options.page ? 1 : 0;
    if (options.capturePreviews && (options.headless || level < 2)) {
        std::fprintf(stderr, "tumble: --capture-previews needs a window and a level (build index 2 or more)\n");
        return 2;
    }
    if (level >= engine.sceneCountInBuildSettings()) {
        std::fprintf(stderr, "tumble: --level %d: the build has %d scenes (0 to %d)\n", level,
                     engine.sceneCountInBuildSettings(), engine.sceneCountInBuildSettings() - 1);
        return 2;
    }
    std::string moves;
    if (options.moves) {
        moves = *options.moves;
        if (moves == "@solution" && !AssistScript::StoredSolution(engine, level, moves, why)) {
            std::fprintf(stderr, "tumble: --moves @solution: %s\n", why.c_str());
            return 2;
        }
    }
    ScriptedInput scripted;
    std::unique_ptr<MoveDriver> driver;
    if (options.moves) driver = std::make_unique<MoveDriver>(moves, scripted);
    AddMenuNavigation(engine);
    if (!engine.LoadSceneNow(level, &why)) {
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
        return 2;
    }

    if (options.page) {
        // The level select shows its first page on its first frame; then it turns.
        engine.Frame(kFixedFrameTime);
        auto* select = engine.FindObjectOfType<LevelSelectMenuScript>();
        if (!select || !select->TurnToPage(*options.page, why)) {
            std::fprintf(stderr, "tumble: --page %d: %s\n", *options.page,
                         select ? why.c_str() : "this scene has no level select (it is --level 1)");
            return 2;
        }
    }
    std::unique_ptr<PreviewCapture> capture;
    if (options.capturePreviews)
        capture = std::make_unique<PreviewCapture>(engine, level,
                                                   options.levelGiven ? level : engine.sceneCountInBuildSettings() - 1);

    int status = 0;
    if (options.headless) {
        engine.SetInputSource(&scripted);
        status = RunHeadless(engine, options, scripted, driver.get());
        if (status == 0 && options.hint) status = PrintHint(engine);
    } else {
#ifdef TUMBLE_HAS_WINDOW
        DesktopOptions d;
        d.screenshot = options.screenshot;
        if (options.windowWidth > 0) {
            d.width = options.windowWidth;
            d.height = options.windowHeight;
        }
        d.frames = options.frames.value_or(-1);
        d.benchFrames = options.benchFrames.value_or(0);
        if (driver) d.scripted = &scripted;
        // A frame budget also makes the capture advance by the fixed step, so previews come out the same each time.
        if (capture) d.frames = 4L * PreviewCapture::kSettleFrames * engine.sceneCountInBuildSettings();
        MoveDriver* drv = driver.get();
        status = RunDesktop(engine, d, [&]() {
            if (drv) drv->BeforeFrame(engine);
            return !capture || capture->AfterFrame();
        });
        if (capture) {
            for (const std::string& f : capture->failures()) std::fprintf(stderr, "tumble: --capture-previews: %s\n", f.c_str());
            for (const std::string& f : capture->written()) std::printf("preview: %s\n", f.c_str());
            if (!capture->failures().empty() && status == 0) status = 1;
        }
#endif
    }
    if (options.dumpState) std::printf("%s\n", DumpLevelState(engine).dump(2).c_str());
    if (driver && !driver->failure().empty()) {
        std::fprintf(stderr, "tumble: --moves: %s\n", driver->failure().c_str());
        if (status == 0) status = 1;
    }
    return status;
}
