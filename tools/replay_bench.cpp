// The same replay timed wherever the game runs: natively, and as wasm under
// node (the web build's replay_bench target), so the two can be divided.
// Each shipped level is loaded and its stored solution played through the
// controls at the game's fixed 1/60 s step until it is at rest, `rounds`
// times over; the level's state key (the one hints look up) is taken after
// each letter is given. Loads, frames and keys are timed apart.
//
//   replay_bench [--rounds N] [SCENE_FILE ...]    every level when none is named
//
// One line per level, then one JSON object with the sums (milliseconds).
#include "game/assist/Solver.h"
#include "game/level/MoveDriver.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"
#include "platform/storage/settings_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tumble {
namespace {

const std::string kContent = std::string(TUMBLE_SOURCE_DIR) + "/data";

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Sums {
    double loadMs = 0, frameMs = 0, keyMs = 0;
    long frames = 0, keys = 0, loads = 0;
};

// A headless engine with the content's templates and build list, no saving.
class Session {
public:
    Session() {
        engine_.log.SetEcho(false);
        engine_.contentDir = kContent;
        engine_.dataDir = (std::filesystem::temp_directory_path() / "tumble-replay-bench").string();
        engine_.SetSettings(std::make_unique<SettingsStore>());
        RegisterGameTypes(engine_.registry());
        scenes_ = ContentLoader::LoadBuildList(kContent);
        ContentLoader::LoadTemplates(engine_, kContent);
        engine_.SetBuildList(scenes_, ContentLoader::SceneBuilderFor(kContent, scenes_));
        engine_.SetInputSource(&input_);
    }

    const std::vector<std::string>& scenes() const { return scenes_; }

    // One playthrough of the level's stored solution.
    void Play(int level, Sums& sums) {
        std::string solution =
            ContentLoader::ReadJson(kContent + "/scenes/" + scenes_[static_cast<size_t>(level)]).value("solution", "");
        auto t0 = Clock::now();
        ResetGameStatics();
        engine_.log.Clear();
        input_ = ScriptedInput{};
        std::string error;
        if (!engine_.LoadSceneNow(level, &error)) throw std::runtime_error(error);
        sums.loadMs += MsSince(t0);
        ++sums.loads;
        MoveDriver driver(solution, input_);
        size_t given = 0;
        // A stored solution ends at rest well within this; a stuck one must not hang the run.
        for (long i = 0; i < 60L * 600; ++i) {
            driver.BeforeFrame(engine_);
            t0 = Clock::now();
            engine_.Frame(kFixedFrameTime);
            sums.frameMs += MsSince(t0);
            ++sums.frames;
            if (driver.given() != given) {
                given = driver.given();
                t0 = Clock::now();
                std::string key = SolverStateKey(engine_);
                sums.keyMs += MsSince(t0);
                sums.keys += key.empty() ? 0 : 1;
            }
            if (driver.Finished(engine_) || engine_.activeBuildIndex() != level) break;
        }
        if (!driver.failure().empty()) throw std::runtime_error(scenes_[static_cast<size_t>(level)] + ": " + driver.failure());
    }

private:
    Engine engine_;
    ScriptedInput input_;
    std::vector<std::string> scenes_;
};

int Run(int rounds, const std::vector<std::string>& named) {
    Session session;
    std::vector<int> levels;
    const std::vector<std::string>& scenes = session.scenes();
    for (const std::string& name : named) {
        auto at = std::find(scenes.begin(), scenes.end(), name);
        if (at == scenes.end()) throw std::runtime_error(name + ": not in data/build.json");
        levels.push_back(static_cast<int>(at - scenes.begin()));
    }
    // Build indices 0 and 1 are the menus.
    if (named.empty())
        for (int i = 2; i < static_cast<int>(scenes.size()); ++i) levels.push_back(i);
    Sums all;
    auto t0 = Clock::now();
    for (int level : levels) {
        Sums mine;
        for (int r = 0; r < rounds; ++r) session.Play(level, mine);
        std::printf("%s: load %.2f ms, frames %ld in %.2f ms, keys %ld in %.2f ms\n",
                    scenes[static_cast<size_t>(level)].c_str(), mine.loadMs, mine.frames, mine.frameMs, mine.keys,
                    mine.keyMs);
        all.loadMs += mine.loadMs;
        all.frameMs += mine.frameMs;
        all.keyMs += mine.keyMs;
        all.frames += mine.frames;
        all.keys += mine.keys;
        all.loads += mine.loads;
    }
    std::printf("{\"levels\": %zu, \"rounds\": %d, \"loads\": %ld, \"frames\": %ld, \"keys\": %ld, "
                "\"loadMs\": %.3f, \"frameMs\": %.3f, \"keyMs\": %.3f, \"totalMs\": %.3f}\n",
                levels.size(), rounds, all.loads, all.frames, all.keys, all.loadMs, all.frameMs, all.keyMs,
                MsSince(t0));
    return 0;
}

}  // namespace
}  // namespace tumble

int main(int argc, char** argv) {
    int rounds = 1;
    std::vector<std::string> named;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
            if (rounds <= 0) {
                std::fprintf(stderr, "replay_bench: --rounds wants a positive count, not '%s'\n", argv[i]);
                return 2;
            }
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: replay_bench [--rounds N] [SCENE_FILE ...]\n");
            return 2;
        } else {
            named.push_back(argv[i]);
        }
    }
    try {
        return tumble::Run(rounds, named);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "replay_bench: %s\n", e.what());
        return 1;
    }
}
