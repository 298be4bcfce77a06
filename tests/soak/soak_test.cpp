// Soak: seeded random play on every shipped level through the real controls
// (moves, rewinds, pauses, restarts, saves, loads, launches) at the fixed
// frame time, with the level's promises checked after every frame:
//   - when the player is idle (no roll under way) and not falling, its
//     moveHistory holds moveCount entries; moveCount is never negative and
//     there is never more than one roll at a time;
//   - once nothing moves any more, input is back within 3 s of game time;
//   - every block stands on a supported cell, or is moving, falling, or
//     gone from the board (waiting hidden for a rewind);
//   - a restart leaves as many frame tasks, objects, behaviours and
//     colliders as the restart before it;
//   - a record the game saved itself is never refused by the load's checks.
// Crashes and sanitizer reports end the run on their own.
//
// Play is random but careful: it presses a move key only while the game
// takes input for a move, R only when nothing is in flight, rewind only
// between rolls, and loads only where the board has no paths or collapsing
// tiles, since the rules keep six hazards that a control used at the wrong
// moment runs into, each of which puts the cube or a block out of step with
// its history (they are the rules' own, so the soak steps around them):
//   1. the 1 s undo of a fall with no landing stays due after a rewind has
//      undone that fall, and then undoes whatever newer fall has begun, in
//      the middle of its roll, handing allowRotate back mid-roll;
//   2. ResumeButton lifts restrictAllInput whatever set it (a fall, a
//      rewind, a landing, a cooldown), so a pause then lets keys in;
//   3. a direction detector lifts restrictAllInput at the end of the roll
//      that opened or closed its direction, also while a rewind or a fall
//      is holding input back;
//   4. the R key launches also while an earlier launch is in flight, and a
//      copy made inside the flying one pushes it or is pushed by it;
//   5. the rewind control pressed during a roll tells the paths and the
//      collapsing tiles before that roll has counted itself, so they look
//      for the move before it, and the cube then rolls back onto a cell that
//      did not come back (a collapsed tile) and falls out;
//   6. a load leaves switchable paths and collapsing tiles as they are (the
//      save record holds no state of theirs), so the restored cube can later
//      rewind onto a cell that is not there.
// TUMBLE_SOAK_HAZARDS=1 plays into them anyway.
//
// TUMBLE_SOAK_FRAMES (frames per level, default 8000; 3000 in the sanitizer
// build) and TUMBLE_SOAK_SEED
// (default 1) change the run; TUMBLE_SOAK_TRACE (default 24) is how many
// frames a failure report shows. A failure names the level, frame and seed,
// so the same run can be replayed.

#include "game/board/CollapseScript.h"
#include "game/board/MoveableScript.h"
#include "game/board/PathMapTo3D.h"
#include "game/devices/TeleportScript.h"
#include "game/devices/TubeScript.h"
#include "game/level/GameController.h"
#include "game/level/LevelState.h"
#include "game/player/PlayerScript.h"
#include "platform/data/content_loader.h"
#include "platform/physics/rigid_body.h"
#include "support/level_fixture.h"
#include "support/sanitizer_build.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace tumble::testing {
namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return end && *end == 0 && n > 0 && n < 100000000 ? static_cast<int>(n) : fallback;
}

std::string ToString(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

Transform& RootOf(MoveableScript& m) {
    Transform* root = m.transform().parent();
    return root ? *root : m.transform();
}

// Build indices of the shipped levels (menus are 0 and 1).
std::vector<int> ShippedLevels() {
    std::vector<int> out;
    try {
        std::vector<std::string> scenes = ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data");
        for (int i = 2; i < static_cast<int>(scenes.size()); ++i) out.push_back(i);
    } catch (const std::exception&) {
        // The level tests report a broken build list; the soak then has nothing to play.
    }
    return out;
}

// What a restart must leave behind the same way every time.
struct Census {
    size_t tasks = 0, objects = 0, behaviours = 0, colliders = 0;
    bool operator==(const Census&) const = default;
    std::string Text() const {
        return "tasks " + std::to_string(tasks) + ", objects " + std::to_string(objects) + ", behaviours " +
               std::to_string(behaviours) + ", colliders " + std::to_string(colliders);
    }
};

constexpr double kInputBackWithin = 3.0;  // seconds of game time
constexpr int kSettleFrames = 90;         // frames after a restart before the census

class Soak : public LevelFixture, public ::testing::WithParamInterface<int> {
protected:
    void Run();

private:
    // One random action before a frame; returns how many frames to wait before the next.
    int Act();
    bool MovesWelcome();
    void Restart();
    // Checks after a frame; false (with a failure recorded) when a promise is broken.
    bool Check();
    bool CheckPlayer(PlayerScript& player);
    bool CheckBlocks(GameController& gc);
    bool CheckInputComesBack(GameController& gc);
    bool Motionless(GameController& gc);
    bool Fail(const std::string& what);
    void Note(const std::string& action);
    void Trace(GameController& gc, PlayerScript& player);
    Census Count();
    bool Paused() const { return engine.time.timeScale == 0.0f; }
    int Rolls(PlayerScript& player) {
        return engine.scheduler().CountOf(static_cast<const Behaviour*>(&player), "MoveInDirection");
    }

    std::mt19937 rng_;
    const bool hazards_ = std::getenv("TUMBLE_SOAK_HAZARDS") != nullptr;
    const size_t traceLength_ = static_cast<size_t>(EnvInt("TUMBLE_SOAK_TRACE", 24));
    int frame_ = 0;
    std::string refused_;  // the log line of a load that refused the game's own record
    int pausedFor_ = 0;  // frames left in a pause the soak started
    std::deque<std::string> recent_, trace_;
    double movesBlocked_ = 0, rewindBlocked_ = 0;  // seconds of game time
    std::vector<Vec3> lastPositions_;
    std::optional<Census> census_;
    int restarts_ = 0, wins_ = 0, saves_ = 0, loads_ = 0, rewinds_ = 0, moves_ = 0, launches_ = 0, pauses_ = 0;
};

void Soak::Note(const std::string& action) {
    recent_.push_back(std::to_string(frame_) + ":" + action);
    if (recent_.size() > traceLength_ + 16) recent_.pop_front();
}

void Soak::Trace(GameController& gc, PlayerScript& player) {
    std::ostringstream s;
    s << frame_ << " " << PlayerScript::moveCount << " " << player.moveHistory.size() << " " << PlayerScript::allowRotate
      << PlayerScript::isFall << PlayerScript::restrictAllInput << gc.allowRewind << " " << PlayerScript::moveQueue.size()
      << " " << Rolls(player) << " " << ToString(player.transform().position()) << " t";
    for (const auto& [move, cell] : player.teleportHistory) s << move << ",";
    for (MoveableScript* m : gc.moveables)
        s << " | " << ToString(RootOf(*m).position()) << " " << m->isFall << m->stillMoving << " " << m->moveHistory.size();
    trace_.push_back(s.str());
    if (trace_.size() > traceLength_) trace_.pop_front();
}

bool Soak::Fail(const std::string& what) {
    std::ostringstream s;
    s << "level " << GetParam() << ", frame " << frame_ << ", seed " << EnvInt("TUMBLE_SOAK_SEED", 1) << ": " << what
      << "\n  last actions:";
    for (const std::string& a : recent_) s << " " << a;
    s << "\n  last frames (frame moveCount history allowRotate/isFall/restrictAllInput/allowRewind queue rolls"
         " position teleports | blocks: position isFall/stillMoving history):";
    for (const std::string& t : trace_) s << "\n    " << t;
    ADD_FAILURE() << s.str();
    return false;
}

Census Soak::Count() {
    Census c;
    c.tasks = engine.scheduler().Count();
    c.objects = engine.persistentScene().objects().size() + (engine.activeScene() ? engine.activeScene()->objects().size() : 0);
    for (Behaviour* b : engine.behaviours()) c.behaviours += b ? 1 : 0;
    c.colliders = engine.physics.ColliderCount();
    return c;
}

// Whether a careful player would press a move key now (see the top).
bool Soak::MovesWelcome() {
    if (hazards_) return true;
    if (PlayerScript::restrictAllInput || PlayerScript::isFall || !Controller().allowRewind) return false;
    return engine.scheduler().CountOf(static_cast<const Behaviour*>(&Player()), "Invoke:RevertFallForRewind") == 0;
}

int Soak::Act() {
    GameController& gc = Controller();
    std::uniform_int_distribution<int> pct(0, 99);
    if (gc.isWin) {
        // A won level only takes a restart; give the completion a moment first.
        if (pct(rng_) < 5) Restart();
        return 1;
    }
    int roll = pct(rng_);
    if (roll < 50) {
        if (!MovesWelcome()) return 1;
        static const Key keys[] = {Key::W, Key::A, Key::S, Key::D};
        int k = std::uniform_int_distribution<int>(0, 3)(rng_);
        input.PressKey(keys[k]);
        Note(std::string(1, "WASD"[k]));
        ++moves_;
        return std::uniform_int_distribution<int>(0, 20)(rng_);
    }
    if (roll < 62) {
        if (!hazards_ && Rolls(Player()) > 0) return 1;
        gc.RewindButton();
        Note("Z");
        ++rewinds_;
        return std::uniform_int_distribution<int>(0, 30)(rng_);
    }
    if (roll < 67) {
        if (!hazards_)
            for (TubeScript* t : engine.FindObjectsOfType<TubeScript>())
                if (t->IsLaunching()) return 1;
        input.PressKey(Key::R);
        Note("R");
        ++launches_;
        return std::uniform_int_distribution<int>(0, 30)(rng_);
    }
    if (roll < 72) {
        if (!gc.allowPause || Paused() || (PlayerScript::restrictAllInput && !hazards_)) return 1;
        gc.PauseButton();
        pausedFor_ = std::uniform_int_distribution<int>(1, 90)(rng_);
        Note("pause" + std::to_string(pausedFor_));
        ++pauses_;
        return 1;
    }
    if (roll < 80) {
        // Save and load sit on the pause panel; as the move driver gives
        // them, only at rest.
        bool save = roll < 76;
        if (!PlayerScript::allowRotate || !PlayerScript::moveQueue.empty() || !LevelAtRest(engine)) return 1;
        if (!save && !hazards_ &&
            (!engine.FindObjectsOfType<PathMapTo3D>().empty() || !engine.FindObjectsOfType<CollapseScript>().empty()))
            return 1;
        gc.PauseButton();
        if (save) {
            gc.SaveButton();
            ++saves_;
        } else {
            size_t seen = engine.log.Lines().size();
            gc.LoadButton();
            for (size_t i = seen; i < engine.log.Lines().size(); ++i)
                if (engine.log.Lines()[i].rfind("save file refused", 0) == 0) refused_ = engine.log.Lines()[i];
            ++loads_;
        }
        if (Paused()) gc.ResumeButton();
        Note(save ? "K" : "L");
        return std::uniform_int_distribution<int>(0, 60)(rng_);
    }
    if (roll < 82) {
        Restart();
        return 1;
    }
    Note("idle");
    return std::uniform_int_distribution<int>(20, 200)(rng_);
}

void Soak::Restart() {
    input.PressKey(Key::Space);
    Note("Space");
    ++restarts_;
}

bool Soak::CheckPlayer(PlayerScript& player) {
    int rolls = Rolls(player);
    if (rolls > 1) return Fail(std::to_string(rolls) + " rolls of the player at once");
    if (PlayerScript::moveCount < 0) return Fail("moveCount below 0");
    // Idle means no roll under way (a landing or a fall's undo can hand
    // allowRotate back before the roll that fell has counted itself).
    bool idle = PlayerScript::allowRotate && rolls == 0;
    if (!idle || PlayerScript::isFall) return true;
    if (static_cast<int>(player.moveHistory.size()) != PlayerScript::moveCount)
        return Fail("idle player with " + std::to_string(player.moveHistory.size()) + " history entries at moveCount " +
                    std::to_string(PlayerScript::moveCount));
    return true;
}

bool Soak::CheckBlocks(GameController& gc) {
    for (TubeScript* t : engine.FindObjectsOfType<TubeScript>())
        if (t->IsLaunching()) return true;  // a block in flight stands nowhere yet
    for (MoveableScript* m : gc.moveables) {
        if (m->isFall || m->stillMoving) continue;
        Transform& root = RootOf(*m);
        if (auto* body = root.gameObject().GetComponent<RigidBody>(); body && (!body->isKinematic || body->useGravity))
            continue;  // falling to a lower cell
        Vec3 p = root.position();
        Vec3 cell = GameController::RoundedPos(p);
        if (Distance(p, cell) > 0.01f) return Fail("a block at rest between cells, at " + ToString(p));
        if (!gc.Supports(cell - Vec3(0, 1, 0))) return Fail("a block at rest on an unsupported cell, at " + ToString(p));
    }
    return true;
}

// Nothing moves: the cube, the blocks still on the board, launches, teleports.
bool Soak::Motionless(GameController& gc) {
    std::vector<Vec3> now;
    now.push_back(Player().transform().position());
    now.push_back(Player().transform().eulerAngles());
    for (MoveableScript* m : gc.moveables)
        if (!m->isFall) now.push_back(RootOf(*m).position());
    bool same = now.size() == lastPositions_.size();
    for (size_t i = 0; same && i < now.size(); ++i) same = Distance(now[i], lastPositions_[i]) < 1e-5f;
    lastPositions_ = std::move(now);
    for (TubeScript* t : engine.FindObjectsOfType<TubeScript>())
        if (t->IsLaunching()) return false;
    for (TeleportScript* t : engine.FindObjectsOfType<TeleportScript>())
        if (t->IsTeleporting()) return false;
    return same;
}

bool Soak::CheckInputComesBack(GameController& gc) {
    bool still = Motionless(gc);
    if (Paused() || gc.isWin) {
        movesBlocked_ = rewindBlocked_ = 0;
        return true;
    }
    float dt = engine.time.deltaTime;
    bool atRest = still && !PlayerScript::isFall;
    bool movesBlocked = PlayerScript::restrictAllInput || !PlayerScript::allowRotate || !PlayerScript::moveQueue.empty();
    movesBlocked_ = atRest && movesBlocked ? movesBlocked_ + dt : 0;
    // A fallen player must get the rewind back too, moving or not.
    rewindBlocked_ = (atRest || PlayerScript::isFall) && !gc.allowRewind ? rewindBlocked_ + dt : 0;
    if (movesBlocked_ > kInputBackWithin)
        return Fail("moves still blocked after 3 s at rest (restrictAllInput " + std::to_string(PlayerScript::restrictAllInput) +
                    ", allowRotate " + std::to_string(PlayerScript::allowRotate) + ", queued " +
                    std::to_string(PlayerScript::moveQueue.size()) + ")");
    if (rewindBlocked_ > kInputBackWithin) return Fail("rewind still blocked after 3 s");
    return true;
}

bool Soak::Check() {
    GameController& gc = Controller();
    PlayerScript& player = Player();
    Trace(gc, player);
    if (!refused_.empty()) return Fail("the game's own save was refused: " + refused_);
    return CheckPlayer(player) && CheckBlocks(gc) && CheckInputComesBack(gc);
}

void Soak::Run() {
    const int level = GetParam();
    const int frames = EnvInt("TUMBLE_SOAK_FRAMES", kSanitizerBuild ? 3000 : 8000);
    rng_.seed(static_cast<uint32_t>(EnvInt("TUMBLE_SOAK_SEED", 1)) * 7919u + static_cast<uint32_t>(level));
    LoadBuildIndex(level);
    if (HasFatalFailure()) return;

    int wait = 30;
    int settle = -1;  // frames left before the census after a restart
    for (frame_ = 0; frame_ < frames; ++frame_) {
        if (pausedFor_ > 0 && --pausedFor_ == 0) {
            if (Paused()) Controller().ResumeButton();
            Note("resume");
        }
        bool restarting = false;
        if (settle < 0 && pausedFor_ == 0 && --wait <= 0) {
            int before = restarts_;
            wait = std::max(1, Act());
            restarting = restarts_ != before;
        }
        bool wasWin = Controller().isWin;
        Frame();
        if (restarting) {
            // The reload happens at the start of the next frame.
            Frame();
            ++frame_;
            if (engine.activeBuildIndex() != level) {
                Fail("a restart went to build index " + std::to_string(engine.activeBuildIndex()));
                return;
            }
            settle = kSettleFrames;
            pausedFor_ = 0;
            lastPositions_.clear();
            movesBlocked_ = rewindBlocked_ = 0;
        }
        if (!wasWin && Controller().isWin) ++wins_;
        if (!Check()) return;
        if (settle > 0 && --settle == 0) {
            settle = -1;
            Census now = Count();
            if (!census_) {
                census_ = now;
            } else if (!(now == *census_)) {
                Fail("a restart left " + now.Text() + " where the one before left " + census_->Text());
                return;
            }
        }
    }
    std::printf("level %d: %d frames, %d moves, %d rewinds, %d launches, %d pauses, %d restarts, %d saves, %d loads, %d wins\n",
                level, frames, moves_, rewinds_, launches_, pauses_, restarts_, saves_, loads_, wins_);
}

TEST_P(Soak, RandomPlayKeepsTheLevelWhole) { Run(); }

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Soak, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& p) { return "build" + std::to_string(p.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Soak);

}  // namespace
}  // namespace tumble::testing
