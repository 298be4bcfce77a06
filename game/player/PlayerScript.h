#pragma once
// The player cube: takes one queued move at a time, rolls one cell (a slide
// of one unit with a quarter turn), falls where the destination has no
// support, lands on the first supported cell below or undoes a fall that
// finds none, and counts completed moves in moveCount, the level's
// timeline. Its static flags are how the rest of the game coordinates with
// the player; they outlive scene loads.
//
// Input (keys, swipes, two-finger pan and pinch) is read here too, inside
// the per-frame step, and only ever appends to the queue.

#include "game/player/Direction.h"
#include "game/player/MoveHistoryItem.h"
#include "game/player/MoveQueueItem.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

#include <map>
#include <vector>

namespace tumble {

class Camera;
class CameraScript;
class DetermineDirectionScript;
class GameController;
class ColorController;
class RigidBody;
class BoxCollider;
class DetectorScript;
class SaveInfo;

class PlayerScript : public BehaviourOf<PlayerScript> {
public:
    bool isKeyboard = false;
    Transform* playerBody = nullptr;
    RigidBody* rbody = nullptr;
    Camera* mainCamera = nullptr;
    CameraScript* cameraScript = nullptr;
    DetermineDirectionScript* directionScript = nullptr;
    GameController* game = nullptr;
    // touch and pan state
    Vec2 fingerDown{0, 0};
    Vec2 fingerUp{0, 0};
    bool isMultiFinger = false;
    float SWIPE_THRESHOLD = 50;
    Vec2 touch1Prev{0, 0};
    Vec2 touch2Prev{0, 0};
    Vec2 posChange1{0, 0};
    Vec2 posChange2{0, 0};
    float zoomSpeed = 0.1f;
    float panSpeed = 0.5f;
    // movement
    float speed = 4;
    bool movePlayerToTargetPos = false;
    Vec3 targetPos{0, 0, 0};
    bool rotateToTargetRotation = false;
    Quat targetRotation{1, 0, 0, 0};
    float rotationSpeed = 4;
    float rotationTimer = 0;
    bool isDeleted = false;
    bool isBlockBelow = false;
    int32_t lowestBlockHeight = -30;
    int32_t heightToFallTo = 0;
    std::vector<MoveHistoryItem> moveHistory;
    std::map<int32_t, Vec3Int> teleportHistory;
    Vec3 positionAtFall{0, 0, 0};
    std::vector<BoxCollider*> playerColliders;
    // The roll under way, for those that must tell a push or a pad's send
    // from other contacts: its direction, whether it is a rewind roll, and
    // the cell it started from. `rollSerial` counts the rolls started.
    bool rolling = false;
    Direction rollDirection = Direction::Forward;
    bool rollIsRewind = false;
    Vec3 moveStart{0, 0, 0};
    uint32_t rollSerial = 0;
    // The level has come to rest since the last move began.
    bool restedSinceMove = true;
    // A detector saw a change mid-roll: the flags are derived again once the cube stands still.
    bool flagsStale = false;
    // A fall that found no landing waits for its own undo (1 s after the move began).
    bool fallUndoPending = false;

    // The statics: the protocol between the player and the rest of the game.
    // One set per thread, so a level played on a worker (the hint search) has its own.
    static inline thread_local int32_t moveCount = 0;
    static inline thread_local ColorController* playerColorCon = nullptr;
    static inline thread_local bool restrictAllInput = false;
    static inline thread_local bool allowRotate = true;
    static inline thread_local bool allowForward = true;
    static inline thread_local bool allowBack = true;
    static inline thread_local bool allowLeft = true;
    static inline thread_local bool allowRight = true;
    static inline thread_local std::vector<MoveQueueItem> moveQueue;
    static inline thread_local bool currentlyRewinding = false;
    static inline thread_local bool detectTeleports = true;
    static inline thread_local bool justFell = false;
    static inline thread_local bool isFall = false;
    static inline thread_local Vec3Int posAtPause{0, 0, 0};
    // The key every owner records the changes of the move under way under:
    // the count before the move, also after its roll has ended and while
    // its landing, teleport, block falls or launch still play out. A launch
    // pressed between moves belongs to the move before it.
    static inline thread_local int32_t changeKey = 0;
    // Moves taken from the queue since the program started; a launch
    // pressed behind queued moves waits for them by this count.
    static inline thread_local int64_t movesTaken = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const MethodTable& Methods() const override;

    void UpdateMoveQueue();
    Task MoveInDirection(Direction direction, int height, bool isRewindMove);
    Task SpinCubeAroundAxis(Vec3 axis, float angle);
    void Move_Update();
    void Rotate_Update();
    void CheckBlockFall_Update();
    void OutOfBounds();
    void RevertFall();
    void RevertFallForRewind();
    // The timer of a fall that found no landing: the level controller undoes
    // the move as a rewind would, unless a rewind is doing so already.
    void UndoFallByItself();
    // Sets the four direction flags from what the detectors see now: closed
    // by an obstacle in the next cell or a gate of another colour there.
    void DeriveDirectionFlags();
    // A forward (not rewind) roll in `d` is under way.
    bool RollingForward(Direction d) const { return rolling && !rollIsRewind && rollDirection == d; }
    void SetPlayerColliderActive(bool wantActive);
    // Whether the cube's colliders are on (off while it falls).
    bool PlayerCollidersActive() const;
    void setMoveablesDestroyOnObstructedLanding();
    Task resetMoveablesDestroyOnObstructedLandingDelayed();
    // Undoes the last move by a rewind roll.
    void Rewind();
    // Answers to the save glue's messages: write / restore the player's part of the record.
    void Save();
    void Load(const SaveInfo& info);

    // Starts the delayed reset as a task of `owner` (the player, or a block that landed).
    static void StartResetDelayed(Behaviour& owner, GameController* game);

private:
    void KeyboardControl();
    void UpdateFingers();
    void MultiFinger();
    void DetermineDirection();
    void Queue(Direction d);
    static Task ResetDelayedOn(GameController* game);

    std::vector<DetectorScript*> detectors;
    // What the flags were last derived from: re-derived when either changes.
    Vec3 derivedAt{0, -1e9f, 0};
    int derivedColour = -1;
};

}  // namespace tumble
