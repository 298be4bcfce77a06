#include "game/assist/Solver.h"

#include "game/assist/AssistScript.h"
#include "game/board/ButtonScript.h"
#include "game/board/CollapseScript.h"
#include "game/board/MoveableScript.h"
#include "game/board/PathMapTo3D.h"
#include "game/devices/BulletSpawnerScript.h"
#include "game/devices/ColorController.h"
#include "game/devices/GoalBlockScript.h"
#include "game/devices/SpikeScript.h"
#include "game/devices/TeleportScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/GameController.h"
#include "game/level/LevelMoments.h"
#include "game/level/LevelState.h"
#include "game/level/MoveDriver.h"
#include "game/level/SoundScript.h"
#include "game/persistence/SaveScript.h"
#include "game/player/CameraFraming.h"
#include "game/player/PlayerScript.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace tumble {

namespace {

constexpr const char* kLetters = kSolverMoves;
constexpr size_t kLetterCount = sizeof(kSolverMoves) - 1;
constexpr int kSettleFrames = kSolverSettleFrames;

GameController* Controller(Engine& e) {
    GameObject* o = e.FindWithTag("GameController");
    return o ? o->GetComponent<GameController>() : nullptr;
}

std::string KeyOf(nlohmann::json s) {
    s.erase("moveCount");
    s.erase("bullets");  // in flight: where they are says nothing about what they have painted
    s.erase("log");
    if (s.contains("statics")) {
        s["statics"].erase("moveCount");
        // Whether the cube has fallen since its last roll began is for the
        // sounds and the words of the moment: no move or rewind reads it.
        s["statics"].erase("justFell");
    }
    if (s.contains("player")) {
        s["player"].erase("moveHistory");
        s["player"].erase("teleportHistory");
        // A cube that falls for good (caught by a spike) is lost at any height.
        if (s.contains("statics") && s["statics"].value("isFall", false) && s["player"].contains("cell"))
            s["player"]["cell"].erase(1);
    }
    // A block off the board drops and tumbles until a rewind brings it back:
    // nothing ahead can touch it, and a tube counts only the blocks still on
    // the board, so it is no part of the state (else every launched block
    // lost would make every state after it new).
    if (s.contains("blocks")) {
        nlohmann::json onBoard = nlohmann::json::array();
        for (auto& b : s["blocks"])
            if (!b.value("isFall", false)) onBoard.push_back(std::move(b));
        s["blocks"] = std::move(onBoard);
    }
    for (const char* list : {"blocks", "paths"})
        if (s.contains(list))
            for (auto& b : s[list]) {
                b.erase("history");
                b.erase("activeHistory");
                b.erase("moveCountAtSpawnTime");
            }
    if (s.contains("collapsingTiles"))
        for (auto& t : s["collapsingTiles"]) t.erase("moveWhenFell");
    return s.dump();
}

// The level's devices of a kind, as FindObjectsOfType gives them (shown
// ones, in creation order), from a list of them shown or hidden taken once
// per level: a level's devices are made with it and never after, and the
// key is taken after every state (looking through every behaviour each
// time costs more than the rest of the key).
template <class T>
std::vector<T*> Devices(Engine& engine, GameObject* level) {
    struct Cache {
        Ref<GameObject> level;
        std::vector<Ref<T>> all;
    };
    static thread_local Cache cache;
    if (!level) return engine.FindObjectsOfType<T>();
    if (cache.level.Get() != level) {
        cache.level = level->SelfRef();
        cache.all.clear();
        for (Behaviour* b : engine.behaviours())
            if (b && !b->gameObject().isMarkedForDestroy())
                if (auto* t = dynamic_cast<T*>(b)) cache.all.push_back(t->gameObject().RefTo(t));
    }
    std::vector<T*> out;
    for (const Ref<T>& r : cache.all)
        if (T* t = r.Get(); t && t->gameObject().activeInHierarchy() && !t->gameObject().isMarkedForDestroy()) out.push_back(t);
    return out;
}

// The level's dump leaves out the colours of spikes and goals (they keep no
// history), but bullets repaint them, and a repainted thorn or goal opens or
// closes the way: two states that differ only there have different futures.
std::vector<int> PaintedDevices(Engine& engine, GameObject* level) {
    std::vector<int> colours;
    for (SpikeScript* k : Devices<SpikeScript>(engine, level)) {
        ColorController* c = k->gameObject().GetComponent<ColorController>();
        colours.push_back(c ? c->thisColorIndex : -1);
    }
    for (GoalBlockScript* g : Devices<GoalBlockScript>(engine, level)) {
        GameObject* block = g->gameObject().parentObject();
        ColorController* c = block ? block->GetComponent<ColorController>() : nullptr;
        colours.push_back(c ? c->thisColorIndex : -1);
    }
    return colours;
}

// The compact key: the same parts as the JSON key, in its order, as raw
// bytes (floats by their bits, so two keys are equal exactly when the
// texts are), each list led by its length.
class KeyWriter {
public:
    template <typename T>
    void Put(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    void Flag(bool b) { out.push_back(b ? '\1' : '\0'); }
    void Cell(Vec3Int c) {
        Put<int32_t>(c.x);
        Put<int32_t>(c.y);
        Put<int32_t>(c.z);
    }
    void Text(const std::string& s) {
        Put<uint32_t>(static_cast<uint32_t>(s.size()));
        out += s;
    }
    std::string out;
};

std::string CompactKey(Engine& engine) {
    KeyWriter w;
    w.out.reserve(256);
    // First, where a known way's lookup can find it (see WinningPaths).
    w.Flag(PlayerScript::detectTeleports);
    w.Put<int32_t>(engine.activeBuildIndex());
    GameController* gc = Controller(engine);
    GameObject* level = gc ? &gc->gameObject() : nullptr;
    w.Flag(gc && gc->isWin);
    w.Put<int32_t>(gc && gc->isWin ? gc->lastStars : 0);
    w.Flag(gc && gc->play);
    if (gc && gc->play) {
        Vec3Int c = GameController::RoundedVectorInt(gc->play->transform().position());
        if (PlayerScript::isFall) c.y = 0;
        w.Flag(PlayerScript::isFall);  // keeps "no height" apart from height 0
        w.Cell(c);
        w.Put<int32_t>(PlayerScript::playerColorCon ? PlayerScript::playerColorCon->thisColorIndex : 0);
    }
    w.Flag(PlayerScript::restrictAllInput);
    w.Flag(PlayerScript::allowRotate);
    w.Flag(PlayerScript::allowForward);
    w.Flag(PlayerScript::allowBack);
    w.Flag(PlayerScript::allowLeft);
    w.Flag(PlayerScript::allowRight);
    w.Put<uint64_t>(PlayerScript::moveQueue.size());
    w.Flag(PlayerScript::currentlyRewinding);
    w.Flag(PlayerScript::isFall);
    w.Cell(PlayerScript::posAtPause);
    w.Flag(gc != nullptr);
    if (gc) {
        int trueCount = 0;
        for (auto& [k, v] : gc->allowedLocations) trueCount += v ? 1 : 0;
        w.Put<uint64_t>(gc->allowedLocations.size());
        w.Put<int32_t>(trueCount);
        w.Flag(gc->allowRewind);
        // Blocks off the board left out, as in the text key.
        w.Put<uint32_t>(static_cast<uint32_t>(
            std::count_if(gc->moveables.begin(), gc->moveables.end(), [](const MoveableScript* m) { return !m->isFall; })));
        for (MoveableScript* m : gc->moveables) {
            if (m->isFall) continue;
            Transform* root = m->transform().parent();
            w.Cell(GameController::RoundedVectorInt((root ? *root : m->transform()).position()));
            // As the dump holds it: a float widened to a double.
            w.Put<double>(static_cast<double>(m->transform().eulerAngles().y));
            // A block a snapshot just put back finds its colour's carrier at its
            // first frame; the carrier holds the colour already.
            const ColorController* colour = m->colorCon ? m->colorCon : m->gameObject().GetComponent<ColorController>();
            w.Put<int32_t>(colour ? colour->thisColorIndex : 0);
            w.Flag(m->stillMoving);
        }
        std::vector<TubeScript*> tubes = Devices<TubeScript>(engine, level);
        w.Put<uint32_t>(static_cast<uint32_t>(tubes.size()));
        for (TubeScript* t : tubes) {
            w.Put<int32_t>(t->LiveObjects());
            w.Put<int32_t>(t->maxNumberOfObjectsInGame);
        }
        std::vector<PathMapTo3D*> paths = Devices<PathMapTo3D>(engine, level);
        w.Put<uint32_t>(static_cast<uint32_t>(paths.size()));
        for (PathMapTo3D* p : paths) {
            w.Text(p->gameObject().name);
            w.Flag(p->currentlyEnabled);
        }
        std::vector<CollapseScript*> tiles = Devices<CollapseScript>(engine, level);
        w.Put<uint32_t>(static_cast<uint32_t>(tiles.size()));
        for (CollapseScript* c : tiles) {
            w.Cell(GameController::RoundedVectorInt(c->OriginalPosition()));
            w.Flag(c->Fallen());
        }
        std::vector<ButtonScript*> buttons = Devices<ButtonScript>(engine, level);
        w.Put<uint32_t>(static_cast<uint32_t>(buttons.size()));
        for (ButtonScript* b : buttons) {
            w.Text(b->gameObject().name);
            w.Flag(b->used());
        }
    }
    std::vector<TeleportScript*> teleporters = Devices<TeleportScript>(engine, level);
    w.Put<uint32_t>(static_cast<uint32_t>(teleporters.size()));
    for (TeleportScript* t : teleporters) {
        Transform* marker = t->transform().GetChild(0);
        w.Cell(GameController::RoundedVectorInt(marker ? marker->position() : t->transform().position()));
        w.Flag(t->allowTeleport);
    }
    std::vector<int> painted = PaintedDevices(engine, level);
    w.Put<uint32_t>(static_cast<uint32_t>(painted.size()));
    for (int c : painted) w.Put<int32_t>(c);
    return std::move(w.out);
}

// A cube that rolled off the board falls for a second before the game
// undoes the move by itself (a timed call). While that call is all there is
// to come (no roll, rewind, block, pad or tube under way, no press waiting,
// no task waiting for anything but game time), the frames before it change
// nothing but the clock and what falls (the cube, and tiles or blocks that
// fell for good earlier): only the physics plays them.
bool OnlyAFallsUndoToCome(Engine& e, GameController* gc) {
    PlayerScript* p = gc ? gc->play : nullptr;
    if (!p || !PlayerScript::isFall || !p->fallUndoPending || p->rolling || p->isBlockBelow) return false;
    if (!PlayerScript::moveQueue.empty() || gc->rewindRunning || gc->rewindUndoing || gc->launchesOwed > 0) return false;
    for (MoveableScript* m : gc->moveables)
        if (m->stillMoving) return false;
    for (TeleportScript* t : Devices<TeleportScript>(e, &gc->gameObject()))
        if (t->IsTeleporting()) return false;
    for (TubeScript* t : Devices<TubeScript>(e, &gc->gameObject()))
        if (t->IsLaunching() || t->launchPending) return false;
    return true;
}

// The step search's frame on the level loaded: its own, where its data names
// one the game's step has been checked against, else the coarse frame.
float SearchFrame(Engine& engine) {
    const AssistScript* assist = engine.FindObjectOfType<AssistScript>();
    const int32_t fps = assist ? assist->searchFramesPerSecond : 30;
    return fps >= 15 && fps <= 60 ? 1.0f / static_cast<float>(fps) : kCoarseFrame;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

std::string SolverStateKey(Engine& engine) { return CompactKey(engine); }

std::string SolverStateKeyJson(Engine& engine) {
    nlohmann::json s = DumpLevelState(engine, false);
    s["paintedDevices"] = PaintedDevices(engine, engine.FindWithTag("GameController"));
    return KeyOf(std::move(s));
}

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
        // Each scene file is read once: the search loads the same level over and over.
        auto docs = std::make_shared<std::map<int, Json>>();
        const std::string dir = contentDir + "/scenes/";
        e.SetBuildList(scenes, [dir, scenes, docs](Engine& engine, int index, std::string& err) -> std::unique_ptr<Scene> {
            const std::string file = dir + scenes[static_cast<size_t>(index)];
            try {
                auto it = docs->find(index);
                if (it == docs->end()) it = docs->emplace(index, ContentLoader::ReadJson(file)).first;
                return ContentLoader::BuildScene(engine, it->second, file, index);
            } catch (const DataError& ex) {
                err = ex.what();
                return nullptr;
            }
        });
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
    nodes_.clear();
    frontier_.clear();
    expanding_ = -1;
    nextLetter_ = 0;
    picked_ = false;
    started_ = false;
    depthCut_ = false;
    elapsed_ = 0;
    driver_.reset();
    pending_ = Pending::None;
    at_ = -1;
    snapshots_.clear();
    snapshotting_ = false;
    passIdle_ = false;
    best_ = Best{};
    classified_ = false;
    frameSeconds_ = kGameFrame;
    tracing_ = false;
    traceSteps_.clear();
    traceNext_ = 0;
}

void Solver::BeginTrace(int buildIndex, std::vector<std::string> steps) {
    Begin(buildIndex, "", SolveLimits{});
    tracing_ = true;
    for (const std::string& s : steps) result_.solution += s;
    traceSteps_ = std::move(steps);
}

void Solver::StartRun(bool load, std::string moves, Pending pending) {
    engine_->log.Clear();
    runMoves_ = std::move(moves);
    runNext_ = 0;
    NextLetter();
    loadFirst_ = load;
    pending_ = pending;
}

void Solver::NextLetter() {
    // One letter at a time, each once the level has settled from the last,
    // as a player who looks before each move plays: moves given the moment
    // the controls take them may meet detectors that have not yet seen the
    // last move's end. The driver waits at most 10 s for a letter and for the end.
    std::string letter = runNext_ < runMoves_.size() ? runMoves_.substr(runNext_++, 1) : std::string();
    runLimit_ = 60L * (20 + 11 * static_cast<long>(letter.size()));  // (frames at 1/60 s: more than enough at 1/30)
    runFrames_ = 0;
    driver_ = std::make_unique<MoveDriver>(std::move(letter), *input_);
}

bool Solver::StepRun(Clock::time_point deadline, bool bounded) {
    Engine& e = *engine_;
    struct Playing {
        bool was = std::exchange(Solver::playing, true);
        ~Playing() { Solver::playing = was; }
    } guard;
    if (loadFirst_) {
        loadFirst_ = false;
        ResetGameStatics();
        *input_ = ScriptedInput{};
        e.SetInputSource(input_.get());
        std::string error;
        const bool loaded = e.LoadSceneNow(buildIndex_, &error);
        level_ = {};  // the new level's controller is looked up afresh
        if (!loaded) {
            result_.error = error.empty() ? "the scene could not be loaded" : error;
            return true;
        }
        if (method_ == Method::Step) ++result_.reloads;
        // Nobody hears or sees the solver's levels: their sound effects, the
        // camera's framing (which places the camera and nothing else) and the
        // words for the level's moments would only cost frames. Neither does anyone save there.
        for (SoundScript* sound : e.FindObjectsOfType<SoundScript>()) sound->enabled = false;
        for (CameraFraming* framing : e.FindObjectsOfType<CameraFraming>()) framing->enabled = false;
        for (LevelMoments* words : e.FindObjectsOfType<LevelMoments>()) words->enabled = false;
        // (The search takes its own snapshots through the save glue, so the
        // glue knows its level without its Start.)
        for (SaveScript* save : e.FindObjectsOfType<SaveScript>()) {
            save->enabled = false;
            save->game = Level();
        }
        if (!classified_) {
            classified_ = true;
            // Bullets hit what they hit frame by frame: with them, the game's own
            // step, and every state replayed from a load (a level put back with
            // its bullets in flight has parted from the replay of its moves).
            const bool bullets = !e.FindObjectsOfType<BulletSpawnerScript>().empty();
            frameSeconds_ = method_ == Method::Step && !bullets ? SearchFrame(e) : kGameFrame;
            snapshotting_ = method_ == Method::Step && !bullets;
            passIdle_ = snapshotting_ && passIdleAllowed_;
        }
        // The level's detectors see what stands next to the cube only after
        // its second frame, though it counts as at rest before: the player
        // asking for a hint has waited longer than that.
        for (int i = 0; i < kSettleFrames; ++i) {
            e.Frame(kGameFrame);
            ++result_.frames;
        }
    }
    for (;;) {
        bool ended = false;
        while (!ended && runFrames_ < runLimit_) {
            if (passIdle_) PassIdleFrames();
            driver_->BeforeFrame(e);
            e.Frame(frameSeconds_);
            ++runFrames_;
            ++result_.frames;
            ended = driver_->Finished(e);
            if (!ended && bounded && Clock::now() >= deadline) return false;
        }
        // The detectors beside the cube see where it came to rest a frame or
        // two after the level counts as at rest: the next letter, or the
        // state's key, waits for them.
        for (int i = 0; i < kSettleFrames; ++i) {
            e.Frame(kGameFrame);
            ++result_.frames;
        }
        if (runNext_ >= runMoves_.size()) return true;
        NextLetter();
    }
}

void Solver::PassIdleFrames() {
    Engine& e = *engine_;
    if (!OnlyAFallsUndoToCome(e, Level())) return;
    const double due = e.scheduler().OnlyGameSecondsDue();
    if (due < 0) return;
    // The last two frames before the call are played whole, so that it comes
    // in the frame it would have come in, whatever the rounding of the clock.
    const double step = static_cast<double>(frameSeconds_);
    Time clock = e.time;
    int frames = 0;
    while (runFrames_ + frames < runLimit_ && clock.time + 2 * step < due) {
        clock.Advance(frameSeconds_);
        ++frames;
    }
    // At once where nothing that falls can meet anything on the way (the
    // usual case: the cube's colliders are off while it falls), else the
    // physics step frame by frame.
    if (!e.DriftFrames(frameSeconds_, frames))
        for (int i = 0; i < frames; ++i) e.PhysicsOnlyFrame(frameSeconds_);
    runFrames_ += frames;
    result_.frames += frames;
    result_.framesPassed += frames;
}

bool Solver::Won() {
    GameController* gc = Level();
    return gc && gc->isWin;
}

GameController* Solver::Level() {
    if (GameController* gc = level_.Get()) return gc;
    GameController* gc = Controller(*engine_);
    level_ = gc ? gc->gameObject().RefTo(gc) : Ref<GameController>{};
    return gc;
}

std::string Solver::Key() { return method_ == Method::Replay ? SolverStateKeyJson(*engine_) : SolverStateKey(*engine_); }

std::string Solver::PathOf(int32_t node) const {
    std::string path;
    for (int32_t n = node; n >= 0 && nodes_[static_cast<size_t>(n)].parent >= 0; n = nodes_[static_cast<size_t>(n)].parent)
        path.push_back(nodes_[static_cast<size_t>(n)].letter);
    std::reverse(path.begin(), path.end());
    return path;
}

Solver::Node Solver::Here(int32_t parent, char letter, int32_t depth, const std::string* key) {
    return Node{parent, letter, depth, key};
}

std::unique_ptr<Solver::Snapshot> Solver::TakeSnapshot() {
    // Only a level at rest comes back exactly (a cube falling for good, or a
    // run that ran out of patience, is replayed instead).
    GameController* gc = Level();
    if (!snapshotting_ || !gc || !gc->play || !gc->save || PlayerScript::isFall || !LevelAtRest(*engine_)) return nullptr;
    auto snap = std::make_unique<Snapshot>();
    gc->save->Capture(snap->info, snap->sidecar);
    snap->detectTeleports = PlayerScript::detectTeleports;
    snap->restrictAllInput = PlayerScript::restrictAllInput;
    snap->allowRotate = PlayerScript::allowRotate;
    snap->allowRewind = gc->allowRewind;
    return snap;
}

bool Solver::RestoreSnapshot(int32_t node) {
    const Snapshot* snap = static_cast<size_t>(node) < snapshots_.size() ? snapshots_[static_cast<size_t>(node)].get() : nullptr;
    GameController* gc = Level();
    if (!snap || !gc || !gc->save) return false;
    gc->save->Restore(snap->info, snap->sidecar);
    // What a load leaves to the pause and its cooldown, and what every move
    // sets afresh: as they stood.
    PlayerScript::detectTeleports = snap->detectTeleports;
    PlayerScript::restrictAllInput = snap->restrictAllInput;
    PlayerScript::allowRotate = snap->allowRotate;
    gc->allowRewind = snap->allowRewind;
    *input_ = ScriptedInput{};
    if (Key() == *nodes_[static_cast<size_t>(node)].key) return true;
    ++result_.mismatches;
    return false;
}

int32_t Solver::GoalRemaining(const std::string& key) const {
    const WinningStep* step = goals_ ? goals_->Find(key) : nullptr;
    return step ? step->remaining : -1;
}

void Solver::Solved(int32_t parent, char letter, int32_t joinedRemaining) {
    if (parent >= 0) {
        result_.solution = PathOf(parent) + letter;
        for (int32_t n = parent; n >= 0; n = nodes_[static_cast<size_t>(n)].parent)
            result_.pathKeys.push_back(*nodes_[static_cast<size_t>(n)].key);
        std::reverse(result_.pathKeys.begin(), result_.pathKeys.end());
    }
    result_.joined = joinedRemaining > 0;
    result_.joinedRemaining = joinedRemaining;
    Finish(SolveResult::Outcome::Solved);
}

void Solver::RunEnded() {
    const Pending was = std::exchange(pending_, Pending::None);
    switch (was) {
        case Pending::None: return;
        case Pending::Trace:
            result_.pathKeys.push_back(Key());
            if (traceNext_ < traceSteps_.size())
                StartRun(false, traceSteps_[traceNext_++], Pending::Trace);
            else
                Finish(SolveResult::Outcome::Solved);
            return;
        case Pending::Start: {
            std::string key = Key();
            result_.startKey = key;
            if (Won()) return Solved(-1, '\0', 0);
            if (int32_t r = GoalRemaining(key); r > 0) return Solved(-1, '\0', r);
            auto it = seen_.emplace(std::move(key), 0).first;
            nodes_.push_back(Here(-1, '\0', 0, &it->first));
            frontier_.push_back(0);
            at_ = 0;
            if (method_ == Method::Step) {
                snapshots_.resize(1);
                snapshots_[0] = TakeSnapshot();
            }
            return;
        }
        case Pending::Child: {
            ++result_.explored;
            std::string key = Key();
            if (Won()) return Solved(expanding_, childLetter_, 0);
            const Node parent = nodes_[static_cast<size_t>(expanding_)];
            nextLetter_ = (nextLetter_ + 1) % kLetterCount;
            if (nextLetter_ == 0) {
                picked_ = false;
                if (static_cast<size_t>(expanding_) < snapshots_.size()) snapshots_[static_cast<size_t>(expanding_)].reset();
            }
            int32_t here = -1;  // the node of the state the engine stands at
            if (int32_t r = GoalRemaining(key); r > 0) {
                // On a known way, and not searched on from: the rest of this
                // depth may join one nearer its end.
                const int32_t total = parent.depth + 1 + r;
                if (!best_.found || total < best_.total) best_ = Best{true, expanding_, childLetter_, r, total};
            } else {
                auto [it, added] = seen_.emplace(std::move(key), static_cast<int32_t>(nodes_.size()));
                if (added) {
                    nodes_.push_back(Here(expanding_, childLetter_, parent.depth + 1, &it->first));
                    frontier_.push_back(it->second);
                    if (method_ == Method::Step && parent.depth + 1 < limits_.maxDepth) {
                        snapshots_.resize(nodes_.size());
                        snapshots_.back() = TakeSnapshot();
                    }
                }
                // Where bullets fly, a state met again by another way is the
                // same only at rest: its own way is played from a load.
                if (added || snapshotting_) here = it->second;
            }
            at_ = here;
            return;
        }
    }
}

void Solver::Finish(SolveResult::Outcome outcome) {
    result_.outcome = outcome;
    result_.distinct = seen_.size();
    result_.seconds = elapsed_;
    seen_.clear();
    nodes_.clear();
    frontier_.clear();
    driver_.reset();
    pending_ = Pending::None;
    at_ = -1;
    snapshots_.clear();
    engine_->SetInputSource(nullptr);
}

bool Solver::Continue(double seconds) {
    if (finished()) return true;
    const auto t0 = Clock::now();
    const bool bounded = seconds > 0;
    const auto deadline = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded ? seconds : 0));
    auto account = [&] {
        elapsed_ += Since(t0);
        result_.seconds = elapsed_;
        result_.distinct = seen_.size();
    };
    auto finish = [&](SolveResult::Outcome outcome) {
        account();
        Finish(outcome);
        return true;
    };
    if (!open_ || buildIndex_ < 0 || buildIndex_ >= engine_->sceneCountInBuildSettings()) {
        result_.error = open_ ? "no scene with build index " + std::to_string(buildIndex_) : "the solver has no content";
        return finish(SolveResult::Outcome::Failed);
    }
    if (!started_) {
        started_ = true;
        StartRun(true, tracing_ ? std::string() : start_, tracing_ ? Pending::Trace : Pending::Start);
    }
    for (;;) {
        if (pending_ != Pending::None) {
            const bool childRun = pending_ == Pending::Child;
            if (!StepRun(deadline, bounded)) {
                account();
                return false;
            }
            if (!result_.error.empty()) return finish(SolveResult::Outcome::Failed);
            RunEnded();
            if (finished()) {
                elapsed_ += Since(t0);
                result_.seconds = elapsed_;
                return true;
            }
            if (childRun) {
                const double spent = Since(t0);
                if (result_.explored >= limits_.maxStates ||
                    (limits_.maxSeconds > 0 && elapsed_ + spent >= limits_.maxSeconds)) {
                    if (!best_.found) return finish(SolveResult::Outcome::OutOfBudget);
                    Solved(best_.parent, best_.letter, best_.remaining);
                    elapsed_ += Since(t0);
                    result_.seconds = elapsed_;
                    return true;
                }
                if (bounded && spent >= seconds) {
                    account();
                    return false;
                }
            }
            continue;
        }
        if (!picked_ && best_.found &&
            (frontier_.empty() || nodes_[static_cast<size_t>(frontier_.front())].depth > nodes_[static_cast<size_t>(best_.parent)].depth)) {
            Solved(best_.parent, best_.letter, best_.remaining);
            elapsed_ += Since(t0);
            result_.seconds = elapsed_;
            return true;
        }
        if (!picked_) {
            if (frontier_.empty())
                return finish(depthCut_ ? SolveResult::Outcome::OutOfBudget : SolveResult::Outcome::Unsolvable);
            expanding_ = frontier_.front();
            frontier_.pop_front();
            picked_ = true;
            if (nodes_[static_cast<size_t>(expanding_)].depth >= limits_.maxDepth) {
                depthCut_ = true;
                picked_ = false;
                continue;
            }
        }
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            result_.error = "cancelled";
            return finish(SolveResult::Outcome::OutOfBudget);
        }
        childLetter_ = kLetters[nextLetter_];
        // One move on from the state being expanded: where the engine stands,
        // or put back from its snapshot; failing both, a load and a replay.
        if (method_ == Method::Step && (at_ == expanding_ || RestoreSnapshot(expanding_)))
            StartRun(false, std::string(1, childLetter_), Pending::Child);
        else
            StartRun(true, start_ + PathOf(expanding_) + childLetter_, Pending::Child);
    }
}

std::string Solver::KeyAfter(int buildIndex, const std::string& moves) { return PlayState(buildIndex, moves).key; }

Solver::State Solver::PlayState(int buildIndex, const std::string& moves) {
    State out;
    if (!open_ || buildIndex < 0 || buildIndex >= engine_->sceneCountInBuildSettings()) {
        out.error = open_ ? "no scene with build index " + std::to_string(buildIndex) : "the solver has no content";
        return out;
    }
    // Played outside any search (it leaves the engine wherever the moves lead).
    buildIndex_ = buildIndex;
    at_ = -1;
    classified_ = false;
    std::string keptError = std::move(result_.error);
    result_.error.clear();
    StartRun(true, moves, Pending::None);
    StepRun(Clock::now(), false);
    driver_.reset();
    out.error = std::move(result_.error);
    if (out.error.empty()) {
        out.won = Won();
        out.key = Key();
    }
    engine_->SetInputSource(nullptr);
    result_.error = std::move(keptError);
    return out;
}

SolveResult Solver::Solve(int buildIndex, const std::string& startMoves, SolveLimits limits) {
    Begin(buildIndex, startMoves, limits);
    Continue(0);
    return result_;
}

}  // namespace tumble
