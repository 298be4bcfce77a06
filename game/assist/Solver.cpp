#include "game/assist/Solver.h"

#include "game/devices/ColorController.h"
#include "game/devices/GoalBlockScript.h"
#include "game/devices/SpikeScript.h"
#include "game/level/LevelState.h"
#include "game/level/MoveDriver.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <chrono>
#include <filesystem>

namespace tumble {

namespace {

constexpr const char* kLetters = kSolverMoves;
constexpr size_t kLetterCount = sizeof(kSolverMoves) - 1;

std::string KeyOf(nlohmann::json s) {
    s.erase("moveCount");
    s.erase("bullets");  // in flight: where they are says nothing about what they have painted
    s.erase("log");
    if (s.contains("statics")) s["statics"].erase("moveCount");
    if (s.contains("player")) {
        s["player"].erase("moveHistory");
        s["player"].erase("teleportHistory");
        // A cube that falls for good (caught by a spike) is lost at any height.
        if (s.contains("statics") && s["statics"].value("isFall", false) && s["player"].contains("cell"))
            s["player"]["cell"].erase(1);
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

// The level's dump leaves out the colours of spikes and goals (they keep no
// history), but bullets repaint them, and a repainted thorn or goal opens or
// closes the way: two states that differ only there have different futures.
nlohmann::json WithPaintedDevices(Engine& engine, nlohmann::json s) {
    nlohmann::json colours = nlohmann::json::array();
    for (SpikeScript* k : engine.FindObjectsOfType<SpikeScript>()) {
        ColorController* c = k->gameObject().GetComponent<ColorController>();
        colours.push_back(c ? c->thisColorIndex : -1);
    }
    for (GoalBlockScript* g : engine.FindObjectsOfType<GoalBlockScript>()) {
        GameObject* block = g->gameObject().parentObject();
        ColorController* c = block ? block->GetComponent<ColorController>() : nullptr;
        colours.push_back(c ? c->thisColorIndex : -1);
    }
    s["paintedDevices"] = colours;
    return s;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

std::string SolverStateKey(Engine& engine) { return KeyOf(WithPaintedDevices(engine, DumpLevelState(engine, false))); }

Solver::Solver() : engine_(std::make_unique<Engine>()), input_(std::make_unique<ScriptedInput>()) {}

Solver::~Solver() = default;

bool Solver::Open(const std::string& contentDir, std::string& error) {
    Engine& e = *engine_;
    e.log.SetEcho(false);
    e.contentDir = contentDir;
    // Nothing the search plays writes there; it is somewhere harmless all the same.
    e.dataDir = (std::filesystem::temp_directory_path() / "tumble-solver").string();
    e.SetSettings(std::make_unique<SettingsStore>());
    RegisterGameTypes(e.registry());
    try {
        std::vector<std::string> scenes = ContentLoader::LoadBuildList(contentDir);
        ContentLoader::LoadTemplates(e, contentDir);
        e.SetBuildList(scenes, ContentLoader::SceneBuilderFor(contentDir, scenes));
    } catch (const DataError& ex) {
        error = ex.what();
        return false;
    }
    open_ = true;
    return true;
}

void Solver::Begin(int buildIndex, std::string startMoves, SolveLimits limits) {
    buildIndex_ = buildIndex;
    start_ = std::move(startMoves);
    limits_ = limits;
    result_ = SolveResult{};
    seen_.clear();
    frontier_.clear();
    expanding_.clear();
    nextLetter_ = 0;
    started_ = false;
    depthCut_ = false;
    elapsed_ = 0;
}

Solver::Played Solver::Play(const std::string& moves) {
    Engine& e = *engine_;
    ResetGameStatics();
    e.log.Clear();
    *input_ = ScriptedInput{};
    e.SetInputSource(input_.get());
    Played out;
    std::string error;
    if (!e.LoadSceneNow(buildIndex_, &error)) {
        result_.error = error;
        return out;
    }
    MoveDriver driver(moves, *input_);
    // The driver waits at most 10 s for each letter and for the end.
    const long limit = 60L * (20 + 11 * static_cast<long>(moves.size()));
    for (long i = 0; i < limit; ++i) {
        driver.BeforeFrame(e);
        e.Frame(kFixedFrameTime);
        if (driver.Finished(e)) break;
    }
    nlohmann::json s = DumpLevelState(e, false);
    out.won = s.value("isWin", false);
    out.key = KeyOf(WithPaintedDevices(e, std::move(s)));
    e.SetInputSource(nullptr);
    return out;
}

void Solver::Finish(SolveResult::Outcome outcome) {
    result_.outcome = outcome;
    result_.distinct = seen_.size();
    result_.seconds = elapsed_;
    seen_.clear();
    frontier_.clear();
}

bool Solver::Continue(double seconds) {
    if (finished()) return true;
    const auto t0 = std::chrono::steady_clock::now();
    auto account = [&] {
        elapsed_ += Since(t0);
        result_.seconds = elapsed_;
        result_.distinct = seen_.size();
    };
    if (!open_ || buildIndex_ < 0 || buildIndex_ >= engine_->sceneCountInBuildSettings()) {
        result_.error = open_ ? "no scene with build index " + std::to_string(buildIndex_) : "the solver has no content";
        Finish(SolveResult::Outcome::Failed);
        return true;
    }
    if (!started_) {
        started_ = true;
        Played s = Play(start_);
        if (!result_.error.empty()) {
            Finish(SolveResult::Outcome::Failed);
            return true;
        }
        result_.startKey = s.key;
        if (s.won) {
            account();
            Finish(SolveResult::Outcome::Solved);
            return true;
        }
        seen_.insert(s.key);
        frontier_.push_back("");
    }
    for (;;) {
        if (nextLetter_ == 0) {
            if (frontier_.empty()) {
                account();
                Finish(depthCut_ ? SolveResult::Outcome::OutOfBudget : SolveResult::Outcome::Unsolvable);
                return true;
            }
            expanding_ = frontier_.front();
            frontier_.pop_front();
            if (static_cast<long>(expanding_.size()) >= limits_.maxDepth) {
                depthCut_ = true;
                continue;
            }
        }
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            account();
            result_.error = "cancelled";
            Finish(SolveResult::Outcome::OutOfBudget);
            return true;
        }
        std::string next = expanding_ + kLetters[nextLetter_];
        nextLetter_ = (nextLetter_ + 1) % kLetterCount;
        Played o = Play(start_ + next);
        ++result_.explored;
        if (!result_.error.empty()) {
            account();
            Finish(SolveResult::Outcome::Failed);
            return true;
        }
        if (o.won) {
            result_.solution = next;
            account();
            Finish(SolveResult::Outcome::Solved);
            return true;
        }
        if (seen_.insert(o.key).second) frontier_.push_back(next);
        double spent = Since(t0);
        if (result_.explored >= limits_.maxStates ||
            (limits_.maxSeconds > 0 && elapsed_ + spent >= limits_.maxSeconds)) {
            account();
            Finish(SolveResult::Outcome::OutOfBudget);
            return true;
        }
        if (seconds > 0 && spent >= seconds) {
            account();
            return false;
        }
    }
}

std::string Solver::KeyAfter(int buildIndex, const std::string& moves) { return PlayState(buildIndex, moves).key; }

Solver::State Solver::PlayState(int buildIndex, const std::string& moves) {
    State out;
    if (!open_ || buildIndex < 0 || buildIndex >= engine_->sceneCountInBuildSettings()) {
        out.error = open_ ? "no scene with build index " + std::to_string(buildIndex) : "the solver has no content";
        return out;
    }
    buildIndex_ = buildIndex;
    std::string kept = std::move(result_.error);
    result_.error.clear();
    Played p = Play(moves);
    out.error = std::move(result_.error);
    result_.error = std::move(kept);
    if (out.error.empty()) {
        out.won = p.won;
        out.key = std::move(p.key);
    }
    return out;
}

SolveResult Solver::Solve(int buildIndex, const std::string& startMoves, SolveLimits limits) {
    Begin(buildIndex, startMoves, limits);
    Continue(0);
    return result_;
}

}  // namespace tumble
