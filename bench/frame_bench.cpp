// Logic and physics of one frame on each shipped level, headless: the real
// content folder, the game's types, the fixed 1/60 s step, and the level's
// stored solution played through the controls again and again, so blocks
// roll, get pushed and thrown and bullets fly while frames are timed. Only
// engine.Frame() is timed (input, physics and trigger events, every
// behaviour, tasks, destruction); the restarts between playthroughs are not.
// The figure to hold is the busiest level's against 1% of a 60 Hz frame,
// 167 us (docs/performance.md).
//
//   frame_bench [Google Benchmark flags]   Frame/<scene file> for every level
//   frame_bench --frames N SCENE_FILE      N frames of that level, then the
//       frames' median, 99th percentile and largest wall time; under
//       callgrind (--collect-atstart=no) only the frames themselves count.
#include "game/level/MoveDriver.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TUMBLE_HAS_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tumble {
namespace {

const std::string kContent = std::string(TUMBLE_SOURCE_DIR) + "/data";

// The level running headless with its solution played on a loop.
class LevelSession {
public:
    explicit LevelSession(const std::string& sceneFile) {
        engine_.log.SetEcho(false);
        engine_.contentDir = kContent;
        // Nothing is saved to disk: settings live in memory, the data folder is a scratch one.
        engine_.dataDir = (std::filesystem::temp_directory_path() / "tumble-frame-bench").string();
        engine_.SetSettings(std::make_unique<SettingsStore>());
        RegisterGameTypes(engine_.registry());
        std::vector<std::string> scenes = ContentLoader::LoadBuildList(kContent);
        ContentLoader::LoadTemplates(engine_, kContent);
        auto at = std::find(scenes.begin(), scenes.end(), sceneFile);
        if (at == scenes.end()) throw std::runtime_error(sceneFile + ": not in data/build.json");
        level_ = static_cast<int>(at - scenes.begin());
        std::string dir = kContent + "/scenes/";
        engine_.SetBuildList(scenes, ContentLoader::SceneBuilderFor(kContent, scenes));
        solution_ = ContentLoader::ReadJson(dir + sceneFile).value("solution", "");
        engine_.SetInputSource(&input_);
        Restart();
    }

    // Gives the solution's next letter when the game would take it.
    void Steer() { driver_->BeforeFrame(engine_); }
    void Frame() { engine_.Frame(kFixedFrameTime); }
    // Back to the start once the solution has played out (or the level left).
    bool Over() { return driver_->Finished(engine_) || engine_.activeBuildIndex() != level_; }
    void Restart() {
        ResetGameStatics();
        engine_.log.Clear();
        input_ = ScriptedInput{};
        std::string error;
        if (!engine_.LoadSceneNow(level_, &error)) throw std::runtime_error(error);
        driver_ = std::make_unique<MoveDriver>(solution_, input_);
        ++playthroughs_;
    }

    size_t colliders() const { return engine_.physics.ColliderCount(); }
    int playthroughs() const { return playthroughs_; }

private:
    Engine engine_;
    ScriptedInput input_;
    std::unique_ptr<MoveDriver> driver_;
    std::string solution_;
    int level_ = -1;
    int playthroughs_ = 0;
};

void BM_Frame(benchmark::State& state, const std::string& sceneFile) {
    LevelSession session(sceneFile);
    double colliders = 0;
    for (auto _ : state) {
        session.Steer();
        auto t0 = std::chrono::steady_clock::now();
        session.Frame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        colliders += static_cast<double>(session.colliders());
        if (session.Over()) session.Restart();
    }
    state.counters["colliders"] = benchmark::Counter(colliders, benchmark::Counter::kAvgIterations);
    state.counters["playthroughs"] = session.playthroughs();
}

std::vector<std::string> Levels() {
    std::vector<std::string> scenes = ContentLoader::LoadBuildList(kContent);
    // Build indices 0 and 1 are the menus.
    return std::vector<std::string>(scenes.begin() + std::min<size_t>(2, scenes.size()), scenes.end());
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

int FixedRun(long frames, const std::string& sceneFile) {
    LevelSession session(sceneFile);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(frames));
    double colliders = 0;
    for (long i = 0; i < frames; ++i) {
        session.Steer();
        auto t0 = std::chrono::steady_clock::now();
#ifdef TUMBLE_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
        session.Frame();
#ifdef TUMBLE_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        colliders += static_cast<double>(session.colliders());
        if (session.Over()) session.Restart();
    }
    std::printf("%s: frames %ld, playthroughs %d, colliders %.1f on average, "
                "median %.1f us, p99 %.1f us, max %.1f us\n",
                sceneFile.c_str(), frames, session.playthroughs(), colliders / static_cast<double>(frames),
                Percentile(us, 0.5), Percentile(us, 0.99), *std::max_element(us.begin(), us.end()));
    return 0;
}

}  // namespace
}  // namespace tumble

int main(int argc, char** argv) {
    using namespace tumble;
    try {
        if (argc > 1 && std::strcmp(argv[1], "--frames") == 0) {
            long frames = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
            if (frames <= 0) {
                std::fprintf(stderr, "usage: frame_bench --frames N SCENE_FILE (as in data/build.json)\n");
                return 2;
            }
            return FixedRun(frames, argv[3]);
        }
        for (const std::string& level : Levels())
            benchmark::RegisterBenchmark(("Frame/" + level).c_str(), BM_Frame, level)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame_bench: %s\n", e.what());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
