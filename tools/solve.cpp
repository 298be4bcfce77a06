// Breadth-first solver: plays the real rules headless. Each state is
// reached by replaying its move string from a fresh load of the level (the
// engine has no snapshot), and repeated states are dropped by a hash of the
// level state without its histories. Prints the shortest winning move
// string, the number of states explored and the states per second.
//
//   solve --level N [--content DIR] [--max-states N] [--max-depth N] [--moves WASD]

#include "app/boot.h"
#include "game/level/LevelState.h"
#include "game/level/MoveDriver.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <unistd.h>

using namespace tumble;

namespace {

// The state without what only records how it was reached.
std::string StateKey(Engine& engine) {
    nlohmann::json s = DumpLevelState(engine, false);
    s.erase("moveCount");
    s.erase("bullets");  // in flight: where they are says nothing about what they have painted
    if (s.contains("statics")) s["statics"].erase("moveCount");
    if (s.contains("player")) {
        s["player"].erase("moveHistory");
        s["player"].erase("teleportHistory");
    }
    for (const char* list : {"blocks", "paths"})
        if (s.contains(list))
            for (auto& b : s[list]) {
                b.erase("history");
                b.erase("activeHistory");
                b.erase("moveCountAtSpawnTime");
                // A block off the board drops and tumbles until a rewind brings it back.
                if (b.value("isFall", false)) {
                    b.erase("cell");
                    b.erase("eulerY");
                }
            }
    if (s.contains("collapsingTiles"))
        for (auto& t : s["collapsingTiles"]) t.erase("moveWhenFell");
    return s.dump();
}

struct Outcome {
    bool won = false;
    bool settled = false;
    std::string key;
};

class Runner {
public:
    Runner(Engine& engine, int level) : engine_(engine), level_(level) {}

    Outcome Play(const std::string& moves) {
        ResetGameStatics();
        engine_.log.Clear();
        ScriptedInput input;
        engine_.SetInputSource(&input);
        std::string error;
        if (!engine_.LoadSceneNow(level_, &error)) throw std::runtime_error(error);
        MoveDriver driver(moves, input);
        Outcome out;
        for (int i = 0; i < 60 * 60; ++i) {
            driver.BeforeFrame(engine_);
            engine_.Frame(kFixedFrameTime);
            ++frames;
            if (driver.Finished(engine_)) {
                out.settled = true;
                break;
            }
        }
        nlohmann::json s = DumpLevelState(engine_, false);
        out.won = s.value("isWin", false);
        out.key = StateKey(engine_);
        engine_.SetInputSource(nullptr);
        return out;
    }
    long frames = 0;

private:
    Engine& engine_;
    int level_;
};

int Usage(const char* why) {
    std::fprintf(stderr, "solve: %s\nusage: solve --level N [--content DIR] [--max-states N] [--max-depth N]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    long maxStates = 20000, maxDepth = 40;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--level") {
                options.level = std::stoi(next());
                options.levelGiven = true;
            } else if (a == "--content")
                options.contentDir = next();
            else if (a == "--max-states")
                maxStates = std::stol(next());
            else if (a == "--max-depth")
                maxDepth = std::stol(next());
            else
                return Usage(("unknown option " + a).c_str());
        } catch (const std::exception&) {
            return Usage(("bad value for " + a).c_str());
        }
    }
    if (!options.levelGiven) return Usage("--level is required");
    auto tmp = std::filesystem::temp_directory_path() / ("tumble-solve-" + std::to_string(::getpid()));
    options.dataDir = tmp.string();

    Engine engine;
    engine.log.SetEcho(false);
    std::string error;
    if (!Boot(engine, options, argv[0], error)) {
        std::fprintf(stderr, "solve: %s\n", error.c_str());
        return 2;
    }
    if (options.level < 2 || options.level >= engine.sceneCountInBuildSettings()) return Usage("--level must name a level scene");

    Runner runner(engine, options.level);
    auto t0 = std::chrono::steady_clock::now();
    std::unordered_set<std::string> seen;
    std::deque<std::string> frontier;
    Outcome start = runner.Play("");
    seen.insert(start.key);
    frontier.push_back("");
    long explored = 0;
    std::string solution;
    bool found = false, budget = false;
    const char letters[] = {'W', 'A', 'S', 'D', 'R'};
    while (!frontier.empty() && !found) {
        std::string path = frontier.front();
        frontier.pop_front();
        if (static_cast<long>(path.size()) >= maxDepth) continue;
        for (char c : letters) {
            std::string next = path + c;
            Outcome o = runner.Play(next);
            ++explored;
            if (o.won) {
                solution = next;
                found = true;
                break;
            }
            if (seen.insert(o.key).second) frontier.push_back(next);
            if (explored >= maxStates) {
                budget = true;
                break;
            }
        }
        if (budget) break;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    std::printf("level %d\n", options.level);
    if (found)
        std::printf("solution %s (%zu moves)\n", solution.c_str(), solution.size());
    else
        std::printf("no solution found%s\n", budget ? " within the state budget" : "");
    std::printf("states explored %ld, distinct %zu, %.0f states/s, %.1f s\n", explored, seen.size(),
                secs > 0 ? explored / secs : 0.0, secs);
    return found ? 0 : 1;
}
