#include "game/level/GameController.h"

#include "game/level/NumberText.h"

#include "game/board/MoveableScript.h"
#include "game/devices/ColorController.h"
#include "game/devices/TeleportScript.h"
#include "game/devices/TubeScript.h"
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveScript.h"
#include "game/player/PlayerScript.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cstdio>

namespace tumble {

namespace {
void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

const MethodTable& GameController::Methods() const {
    static const MethodTable t = MethodTableOf<GameController>()
                                     .Call("Win", &GameController::Win)
                                     .Call("PauseButton", &GameController::PauseButton)
                                     .Call("ResumeButton", &GameController::ResumeButton)
                                     .Call("SaveButton", &GameController::SaveButton)
                                     .Call("LoadButton", &GameController::LoadButton)
                                     .Call("RestartButtonPress", &GameController::RestartButtonPress)
                                     .Call("OnYesButton", &GameController::OnYesButton)
                                     .Call("OnNoButton", &GameController::OnNoButton)
                                     .Call("Restart", &GameController::Restart)
                                     .Call("LoadNextLevel", &GameController::LoadNextLevel)
                                     .Call("HomeButton", &GameController::HomeButton)
                                     .Call("RewindButton", &GameController::RewindButton)
                                     .Call("SkipButton", &GameController::SkipButton)
                                     .Call("UpdateMoveCountText", &GameController::UpdateMoveCountText)
                                     .Call("TouchEnterRewindButton", &GameController::TouchEnterRewindButton)
                                     .Call("TouchExitRewindButton", &GameController::TouchExitRewindButton)
                                     .Call("Save", &GameController::Save)
                                     .CallWith("Load", &GameController::Load)
                                     .Routine("Rewind", &GameController::Rewind);
    return t;
}

GameObject& GameController::LevelRoot() const { return const_cast<GameController*>(this)->transform().root().gameObject(); }

void GameController::Awake() { SpawnPlayer(); }

void GameController::SpawnPlayer() {
    if (!player) {
        engine().log.Log("GameController: no player template");
        return;
    }
    GameObject& copy = engine().Instantiate(*player, spawnPos, Quat(1, 0, 0, 0), &LevelRoot());
    play = copy.GetComponentInChildren<PlayerScript>(true);
}

void GameController::Start() {
    Engine& e = engine();
    e.time.timeScale = 1.0f;
    save = LevelRoot().GetComponent<SaveScript>();
    currentSceneIndex = e.activeBuildIndex();
    ShowLevelName();
    Show(pausePanel, false);
    Show(warningPanel, false);
    Show(nextLevelButton, false);
    PlayerScript::allowRotate = true;
    e.SetQualityLevel(e.settings().GetInt("Quality Level"));
    for (MoveableScript* m : e.FindObjectsOfType<MoveableScript>()) moveables.push_back(m);
    tubes = e.FindObjectsOfType<TubeScript>();
    teleporters = e.FindObjectsOfType<TeleportScript>();
    if (Camera* cam = e.MainCamera()) cam->fieldOfView = startZoomDegrees;
    StartCoroutine(frameAfterStart(), "frameAfterStart");
}

Task GameController::frameAfterStart() {
    co_await WaitForEndOfFrame{};
    if (PlayerScript::playerColorCon) PlayerScript::playerColorCon->SetColor(playerSpawnColorIndex);
    // Moves pressed on the first frame wait for this, so they record the spawn colour.
    started = true;
    // The first frame's detectors stood where the cube was made, not yet in
    // the board's orientation: the flags are taken again from here.
    if (play) play->DeriveDirectionFlags();
}

void GameController::ShowLevelName() {
    if (levelNameText)
        levelNameText->text =
            "Level " + std::to_string(currentSceneIndex - 1) + (progressNotSaved ? " - progress not saved" : "");
}

void GameController::Update() {
    // A failed settings write keeps its values for the next try; until one
    // succeeds the level's title says the progress is not on disk.
    bool unsaved = engine().settings().saveFailed() || engine().extras().saveFailed();
    if (unsaved != progressNotSaved) {
        progressNotSaved = unsaved;
        ShowLevelName();
    }
    const InputState& in = engine().input;
    if (in.GetKeyDown(Key::Space)) Restart();
    if (in.GetKeyDown(Key::F)) LoadNextLevel();
    // The rewind control's key (R belongs to the launch tubes).
    if (in.GetKeyDown(Key::Z) || in.GetKeyDown(Key::Backspace)) RewindButton();
    FireDueLaunches();
    // Escape (a gamepad's Start) pauses and resumes, as the pause panel's buttons do.
    if (in.GetKeyDown(Key::Escape)) {
        if (pausePanel && pausePanel->activeSelf()) ResumeButton();
        else PauseButton();
    }
}

void GameController::ResetPlayerFlags() {
    PlayerScript::isFall = false;
    PlayerScript::allowRight = PlayerScript::allowLeft = PlayerScript::allowBack = PlayerScript::allowForward = true;
    PlayerScript::allowRotate = true;
    PlayerScript::restrictAllInput = false;
    // A move pressed just before is not carried into the fresh level.
    PlayerScript::moveQueue.clear();
}

void GameController::Restart() {
    ResetPlayerFlags();
    ResumeButton();
    engine().LoadScene(engine().activeBuildIndex());
}

void GameController::LoadNextLevel() {
    ResetPlayerFlags();
    engine().LoadScene(engine().activeBuildIndex() + 1);
}

void GameController::HomeButton() { engine().LoadScene(0); }

void GameController::SkipButton() {
    Engine& e = engine();
    int n = e.activeBuildIndex();
    if (n + 1 >= e.sceneCountInBuildSettings()) return;
    SettingsStore& s = e.settings();
    s.SetInt("Highest Unlocked Scene", std::max(s.GetInt("Highest Unlocked Scene"), n + 1));
    e.LoadScene(n + 1);
}

void GameController::PauseButton() {
    if (!allowPause) return;
    Show(pausePanel, true);
    if (play) PlayerScript::posAtPause = RoundedVectorInt(play->transform().position());
    PlayerScript::restrictAllInput = true;
    engine().time.timeScale = 0.0f;
}

void GameController::ResumeButton() {
    Show(pausePanel, false);
    PlayerScript::restrictAllInput = false;
    engine().time.timeScale = 1.0f;
}

void GameController::SaveButton() {
    if (save) save->OnSave();
}

void GameController::LoadButton() {
    if (save) save->OnLoad();
}

Task GameController::SaveAndLoadCooldown(bool isSave) {
    // 1.
    engine().time.timeScale = 1.0f;
    PlayerScript::moveQueue.clear();
    Show(pausePanel, false);
    Show(saveLoadCooldownPanel, true);
    if (saveLoadText)
        saveLoadText->text = !isSave ? "Loading..." : saveFailed ? "Save failed" : savedAsAtRest ? "Saving as before this move..." : "Saving...";
    // 2. real time: the notice stays up while the game runs again
    co_await WaitForSecondsRealtime{saveWaitDuration};
    // 3. Input comes back unless something that began meanwhile holds it:
    //    the win, a rewind, the cube's fall.
    Show(saveLoadCooldownPanel, false);
    if (!isWin && !rewindRunning && !PlayerScript::isFall) PlayerScript::restrictAllInput = false;
}

void GameController::RestartButtonPress() { Show(warningPanel, true); }

void GameController::OnYesButton() { Restart(); }

void GameController::OnNoButton() { Show(warningPanel, false); }

void GameController::UpdateMoveCountText() {
    if (moveCountText) moveCountText->text = std::to_string(PlayerScript::moveCount);
}

void GameController::TouchEnterRewindButton() { touchIsInRewindZone = true; }

void GameController::TouchExitRewindButton() { touchIsInRewindZone = false; }

void GameController::Win() {
    Engine& e = engine();
    // 1. block everything that could change the result
    isWin = true;
    PlayerScript::restrictAllInput = true;
    PlayerScript::moveQueue.clear();
    allowRewind = false;
    allowPause = false;

    // 2. progress
    SettingsStore& s = e.settings();
    if (!s.HasKey("Highest Unlocked Scene")) s.SetInt("Highest Unlocked Scene", 0);
    s.SetInt("Highest Unlocked Scene", std::max(s.GetInt("Highest Unlocked Scene"), currentSceneIndex + 1));

    // 3. thresholds
    int row = currentSceneIndex - 2;
    Vec2 r{0, 0};
    if (row >= 0 && row < static_cast<int>(bestNumMoves.size()))
        r = bestNumMoves[static_cast<size_t>(row)];
    else
        e.log.Log("GameController: no star thresholds for build index " + std::to_string(currentSceneIndex));
    if (starParent) {
        auto labels = starParent->GetComponentsInChildren<Text>(true);
        const std::string texts[3] = {"> " + FormatGeneral(r.y), "\u2264 " + FormatGeneral(r.y), "\u2264 " + FormatGeneral(r.x)};
        for (size_t i = 0; i < labels.size() && i < 3; ++i) labels[i]->text = texts[i];
    }

    // 4. completion panel
    Show(completePanel, true);

    // 5. the winning roll is still under way: it is move moveCount + 1
    int m = PlayerScript::moveCount + 1;
    if (numMovesUsedCompleted) numMovesUsedCompleted->text = "Moves Used: " + std::to_string(m);

    // 6. stars
    int stars = 3;
    auto whiten = [&](int child) {
        if (!starParent) return;
        if (Transform* t = starParent->transform().GetChild(child))
            if (auto* img = t->gameObject().GetComponent<Image>()) img->color = {1, 1, 1, 1};
    };
    if (r.x < static_cast<float>(m)) {
        whiten(2);
        stars = 2;
    }
    if (r.y < static_cast<float>(m)) {
        whiten(1);
        stars = 1;
    }

    // 7. best stars of this level
    std::string key = "Stars" + std::to_string(currentSceneIndex);
    s.SetInt(key, std::max({stars, s.GetInt(key), 0}));

    // 8. next level, unless this is the last scene
    if (currentSceneIndex != e.sceneCountInBuildSettings() - 1) Show(nextLevelButton, true);
    lastStars = stars;
}

void GameController::RewindButton() {
    // A won level stays won; one rewind at a time.
    if (started && allowRewind && !rewindRunning && !isWin) StartCoroutine(Rewind(), "Rewind");
}

void GameController::UndoFall() {
    // A rewind pressed meanwhile waits for this undo, then undoes the move before.
    if (!rewindUndoing && PlayerScript::isFall) StartCoroutine(RewindMove(true), "UndoFall");
}

bool GameController::ReadyForMove() {
    if (!started || rewindUndoing || !PlayerScript::allowRotate || PlayerScript::isFall) return false;
    if (play && play->rolling) return false;
    for (MoveableScript* m : moveables)
        if (m->stillMoving) return false;
    for (TeleportScript* t : teleporters)
        if (t->IsTeleporting()) return false;
    for (TubeScript* t : tubes)
        if (t->IsLaunching()) return false;
    // The tenth of a second after a landing still belongs to the fall.
    return engine().scheduler().CountNamed("resetMoveablesDestroyOnObstructedLandingDelayed") == 0;
}

void GameController::DeriveArming() {
    for (TeleportScript* t : teleporters) t->DeriveArming();
}

bool GameController::PressesWaiting() const {
    if (!PlayerScript::moveQueue.empty() || launchesOwed > 0) return true;
    for (TubeScript* t : tubes)
        if (t->launchPending) return true;
    return false;
}

bool GameController::AtRest() { return !rewindRunning && !PressesWaiting() && ReadyForMove(); }

bool GameController::RestForRewind(bool fallByItself) {
    // A rewind pressed during a fall that undoes itself waits for that undo.
    if (!fallByItself && engine().scheduler().CountNamed("UndoFall") > 0) return false;
    // A knock-out (a fall that neither lands nor undoes itself) is the move
    // to undo once its roll has ended. A fall that undoes itself is waited
    // for, as a settled player would: the rewind then undoes the move before.
    bool fallDone = PlayerScript::isFall && PlayerScript::allowRotate && !(play && play->rolling) &&
                    !(play && (play->isBlockBelow || play->fallUndoPending));
    // A fall's own undo waits only for its roll: what was pressed meanwhile
    // (a move, a launch) waits for the level the undo gives back.
    if (fallByItself)
        return PlayerScript::isFall ? PlayerScript::allowRotate && !(play && play->rolling) : ReadyForMove();
    return !PressesWaiting() && (fallDone || ReadyForMove());
}

void GameController::FireLaunches(bool byKey) {
    // Between moves a launch belongs to the move before it: a rewind of
    // that move takes the thrown blocks back and undoes what they pressed.
    PlayerScript::changeKey = PlayerScript::moveCount - 1;
    for (TubeScript* t : tubes) {
        t->launchPending = false;
        t->StartCoroutine("Launch");
    }
    if (byKey) TubeScript::keyLaunchFrame = engine().time.frameCount;
}

// Due once the moves queued before it have started, or were dropped (a fall purges the queue).
static bool DueAfter(int64_t movesBefore) {
    return movesBefore <= PlayerScript::movesTaken || PlayerScript::moveQueue.empty();
}

bool GameController::LaunchDue() const {
    for (TubeScript* t : tubes)
        if (t->launchPending && DueAfter(t->launchAfter)) return true;
    return false;
}

void GameController::OweLaunches(int count) {
    launchesOwed = count;
    launchesOwedAfter = PlayerScript::movesTaken + static_cast<int64_t>(PlayerScript::moveQueue.size());
}

bool GameController::OwedLaunchDue() const {
    return launchesOwed > 0 && DueAfter(launchesOwedAfter);
}

void GameController::FireDueLaunches() {
    if (!LaunchDue() || isWin || !ReadyForMove()) return;
    FireLaunches(true);
}

Task GameController::RewindMove(bool fallByItself) {
    // 1. The undo of a fall by itself is no press: it leaves the rewind control as it is.
    if (!fallByItself) {
        rewindRunning = true;
        allowRewind = false;
    }
    PlayerScript::restrictAllInput = true;
    bool playerFell = false;
    // Which move is undone is settled now: the one under way, or the last
    // one. It and all it set going (a teleport, a landing, a block's fall,
    // a launch, a move pressed before the rewind) play out first.
    co_await WaitUntil{[this, fallByItself] { return RestForRewind(fallByItself); }};
    if (fallByItself) co_await WaitUntil{[this] { return !rewindUndoing; }};
    if (isWin || (fallByItself && !PlayerScript::isFall)) {
        // The move won the level (which stays won), or the fall was undone already.
        if (!fallByItself) rewindRunning = false;
        if (!isWin && !rewindRunning) {
            PlayerScript::restrictAllInput = false;
            allowRewind = true;
        }
        co_return;
    }
    rewindUndoing = true;
    PlayerScript::currentlyRewinding = true;
    // 2. Paths, collapsing tiles and one-use buttons undo their part at once,
    //    so the cells the roll goes back onto hold it when it starts.
    BroadcastMessage(LevelRoot(), "path_OnRewind");
    // 4.
    if (play) {
        if (PlayerScript::isFall) {
            playerFell = true;
            play->RevertFallForRewind();
        } else {
            play->Rewind();
        }
    }
    // 5. blocks in list order, each once it has stopped
    for (size_t i = 0; i < moveables.size(); ++i) {
        co_await WaitUntil{[this, i] { return i >= moveables.size() || !moveables[i]->stillMoving; }};
        if (i < moveables.size()) moveables[i]->Rewind(playerFell);
    }
    // Every roll and slide back has ended before the level settles.
    co_await WaitUntil{[this] {
        if (!PlayerScript::allowRotate || (play && play->rolling)) return false;
        for (MoveableScript* m : moveables)
            if (m->stillMoving) return false;
        return true;
    }};
    // 6.
    co_await WaitForSeconds{0.2f};
    // 7.
    rewindUndoing = false;
    PlayerScript::currentlyRewinding = false;
    if (play) play->DeriveDirectionFlags();
    DeriveArming();
    if (!fallByItself) {
        rewindRunning = false;
        allowRewind = !isWin;
    }
    // A rewind pressed during the fall still waits: input stays blocked for it.
    if (!rewindRunning) PlayerScript::restrictAllInput = false;
}

// ------------------------------------------------------------ save and load

void GameController::Save() {
    std::vector<BlockEntryText> blocks;
    for (MoveableScript* m : moveables) {
        GameObject& o = m->gameObject();
        BlockEntryText b;
        b.kind = o.tag == "Prism Center" ? 1 : 0;
        b.position = o.transform().position();
        b.angle = static_cast<int32_t>(o.transform().eulerAngles().y);
        b.isFall = m->isFall;
        b.colorIndex = m->colorCon ? m->colorCon->thisColorIndex : 0;
        b.moveCountAtSpawnTime = m->moveCountAtSpawnTime;
        for (const auto& [move, h] : m->moveHistory)
            b.history.push_back({move, static_cast<int32_t>(h.direction), h.colorIndex, h.yRotation, h.height});
        blocks.push_back(std::move(b));
    }
    SaveScript::infoToSave.moveablesInfo = MoveablesInfoText::Write(blocks);
}

void GameController::Load(const SaveInfo& saveInfo) {
    Engine& e = engine();
    // 1. the blocks of now go
    for (MoveableScript* m : moveables)
        if (GameObject* root = m->gameObject().parentObject()) e.Destroy(*root);
    moveables.clear();
    // 2.
    if (saveInfo.moveablesInfo.empty()) return;
    // 3. SaveScript checked the text before the load began
    std::vector<BlockEntryText> blocks;
    if (!MoveablesInfoText::Read(saveInfo.moveablesInfo, blocks)) return;
    for (const BlockEntryText& b : blocks) {
        const Template* t = b.kind == 1 ? reflectorTemplate : moveableBoxTemplate;
        if (!t) {
            e.log.Log("GameController: no block template for a loaded block");
            continue;
        }
        // Blocks at rest stand on whole cells; one saved mid-slide goes to its cell.
        Vec3 p = RoundedPos(b.position);
        GameObject& copy = e.Instantiate(*t, p, Quat(1, 0, 0, 0), &LevelRoot());
        Vec3 eulers{0, static_cast<float>(b.angle), t == reflectorTemplate ? 90.0f : 0.0f};
        if (Transform* child = copy.transform().GetChild(0)) child->SetEulerAngles(eulers);
        MoveableScript* m = copy.GetComponentInChildren<MoveableScript>(true);
        if (!m) continue;
        if (auto* cc = m->gameObject().GetComponent<ColorController>()) cc->thisColorIndex = b.colorIndex;
        m->moveCountAtSpawnTime = b.moveCountAtSpawnTime;
        const BlockHistoryText* last = nullptr;
        for (const BlockHistoryText& h : b.history) {
            m->moveHistory.insert_or_assign(h.move, MoveableScript::MoveHistoryItem(static_cast<Direction>(h.direction), h.colorIndex,
                                                                                    h.yRotation, h.height));
            if (!last || h.move > last->move) last = &h;
        }
        // A block saved fallen comes back fallen. The record lacks the cell it
        // left; its newest push says where that was: one step back from where
        // it went over the edge, at the push height.
        if (b.isFall && last) {
            Vec3 edge = p - StepOf(static_cast<Direction>(last->direction));
            Vec3 cellLeft{edge.x, static_cast<float>(last->height), edge.z};
            m->RestoreFallen(cellLeft, {eulers.x, static_cast<float>(last->yRotation), eulers.z}, last->colorIndex);
        } else if (b.isFall) {
            // Never pushed (a launched block taken back by a rewind of its
            // launch): out of play where it was, with no cell to return to.
            m->RestoreFallen(p, eulers, b.colorIndex);
        }
        moveables.push_back(m);
    }
}

}  // namespace tumble
