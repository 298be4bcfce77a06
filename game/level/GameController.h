#pragma once
// The hub of a level scene: creates the player cube, starts the level,
// owns the walkable-cell map, the block list and the win and rewind flags,
// shows the move counter, and runs the level flow (pause, restart with its
// confirmation, next level, home, skip, completion with stars).

#include "game/board/MoveableScript.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/template.h"
#include "platform/ui/widgets.h"

#include <unordered_map>
#include <vector>

namespace tumble {

class PlayerScript;
class SaveScript;
class TeleportScript;
class TubeScript;
class SaveInfo;

class GameController : public BehaviourOf<GameController> {
public:
    std::unordered_map<Vec3, bool, Vec3Hash> allowedLocations;
    const Template* player = nullptr;
    PlayerScript* play = nullptr;
    Vec3 spawnPos{0, 1, 0};
    float startZoomDegrees = 90;
    Ref<Text> moveCountText;
    std::vector<MoveableScript*> moveables;
    int previewScreenshotZoomInPercentage = 60;
    Ref<GameObject> nextLevelButton;
    SaveScript* save = nullptr;
    int playerSpawnColorIndex = 0;
    bool isWin = false;
    static inline thread_local int currentSceneIndex = 0;
    Ref<Text> levelNameText;
    bool allowPause = true;
    Ref<GameObject> pausePanel;
    Ref<GameObject> warningPanel;
    Ref<GameObject> saveLoadCooldownPanel;
    bool allowRewind = true;
    bool touchIsInRewindZone = false;
    const Template* moveableBoxTemplate = nullptr;
    const Template* reflectorTemplate = nullptr;
    float saveWaitDuration = 1.0f;
    Ref<Text> saveLoadText;
    Ref<GameObject> completePanel;
    Ref<Text> numMovesUsedCompleted;
    Ref<GameObject> starParent;
    std::vector<Vec2> bestNumMoves;
    // Stars of the last win, for the state dump.
    int lastStars = 0;
    // The last save could not be written; the notice says so.
    bool saveFailed = false;
    // A rewind (or the undo of a fall that found no landing) has been asked
    // for and has not ended: a second press is refused.
    bool rewindRunning = false;
    // Past its wait for rest, the rewind is undoing: the devices stay quiet
    // (no press, send, turn or collapse) and no queued move starts.
    bool rewindUndoing = false;
    int launchesOwed = 0;
    int64_t launchesOwedAfter = 0;  // PlayerScript::movesTaken the owed launches wait for
    // The level has started: the cube has its spawn colour.
    bool started = false;
    // The settings could not be written; the level's title says so.
    bool progressNotSaved = false;
    // The last save was made mid-move and holds the level as it stood at its
    // last rest; the notice says so.
    bool savedAsAtRest = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    const MethodTable& Methods() const override;

    void Win();
    void PauseButton();
    void ResumeButton();
    void SaveButton();
    void LoadButton();
    void RestartButtonPress();
    void OnYesButton();
    void OnNoButton();
    void Restart();
    void LoadNextLevel();
    void HomeButton();
    void RewindButton();
    void SkipButton();
    void UpdateMoveCountText();
    // Undoes a fall that found no landing, as a rewind of that move would.
    void UndoFall();
    // Starts the launch of every tube at once, as the R key does; the
    // launch belongs to the move before it.
    void FireLaunches(bool byKey);

    // Nothing moves and nothing is pending: the player idle and not falling,
    // its landing released, no block moving, no teleport or launch under
    // way, no rewind undoing, and the level started. A move starts only then.
    bool ReadyForMove();
    // At rest, and nothing asked for waits: no queued move, no launch
    // pressed, no rewind asked for.
    bool AtRest();
    // A press waits to be carried out: a queued move, a launch pressed or owed by a redo.
    bool PressesWaiting() const;
    // Every pad's arming, taken from where the cube stands.
    void DeriveArming();
    // The R key was pressed behind no more queued moves than have started:
    // its launch goes before the next queued move.
    bool LaunchDue() const;
    // A redo owes the launches of the step it redoes, due once the redone
    // move has started: the next queued move and a rewind wait for them.
    void OweLaunches(int count);
    bool OwedLaunchDue() const;
    void TouchEnterRewindButton();
    void TouchExitRewindButton();

    static Vec3 RoundedPos(Vec3 v) { return RoundVec(v); }
    static Vec3Int RoundedVectorInt(Vec3 v) { return RoundVecInt(v); }

    // The cell's support: present with the value true. Adds no entry.
    bool Supports(Vec3 cell) const {
        auto it = allowedLocations.find(cell);
        return it != allowedLocations.end() && it->second;
    }

    // The level root: the topmost ancestor of the controller's object.
    GameObject& LevelRoot() const;

    // The rewind driver. With `fallByItself` it is the undo of a fall that
    // found no landing, which undoes the move as a rewind does but keeps no
    // redo of it.
    Task Rewind() { return RewindMove(false); }
    Task RewindMove(bool fallByItself);
    Task SaveAndLoadCooldown(bool isSave);
    // Answers to the save glue: the blocks' part of the record.
    void Save();
    void Load(const SaveInfo& saveInfo);

private:
    void SpawnPlayer();
    void ShowLevelName();
    Task frameAfterStart();
    static void ResetPlayerFlags();
    // True once the move under way and all it set going have ended; a
    // fall's own undo timer is stopped meanwhile (the rewind undoes it).
    bool RestForRewind(bool fallByItself);
    void FireDueLaunches();

    std::vector<TubeScript*> tubes;
    std::vector<TeleportScript*> teleporters;
};

}  // namespace tumble
