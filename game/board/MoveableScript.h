#pragma once
// A block that the player cube, or another block, pushes one cell along the
// grid. It slides at its own speed, falls where the cell it reaches has no
// support (to the first supported cell below, down to `lowest`, or off the
// board), and keeps one history entry per move in which it was pushed, keyed
// by the move counter, so the rewind driver can undo each push. A block that
// left the board disintegrates but stays in the level for a rewind to bring
// back; blocks are never destroyed during play.
//
// The behaviour sits on the block body, the first child of the block's root;
// the root carries the physics body and is what moves. Pushes arrive through
// the trigger volume on the body, from colliders tagged "Player Collider" or
// "Moveable Collider" whose object name gives the direction.

#include "game/player/Direction.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

#include <cstdint>
#include <map>
#include <vector>

namespace tumble {

class Collider;
class ColorController;
class DisintegrationScript;
class GameController;
class PlayerScript;
class RigidBody;

class MoveableScript : public BehaviourOf<MoveableScript> {
public:
    // One push of this block (the player's record of the same name is another one).
    struct MoveHistoryItem {
        Direction direction;
        int32_t colorIndex;
        int32_t yRotation;  // body's rotation about the vertical, degrees, truncated
        int32_t height;     // push height; for a fall to a lower cell, the height it left
        MoveHistoryItem(Direction d, int32_t color, int32_t yRot, int32_t h)
            : direction(d), colorIndex(color), yRotation(yRot), height(h) {}
    };

private:
    RigidBody* rbody = nullptr;

public:
    DisintegrationScript* disintegration = nullptr;
    bool isFall = false;
    ColorController* colorCon = nullptr;

private:
    GameController* game = nullptr;
    PlayerScript* play = nullptr;
    std::vector<Collider*> colliders;

public:
    bool stillMoving = false;

private:
    Vec3 positionAtFall{0, 0, 0};
    Vec3 eulersAtFall{0, 0, 0};
    int32_t colorIndexAtFall = 0;
    bool isGonnaFall = false;

public:
    std::map<int32_t, MoveHistoryItem> moveHistory;
    int32_t moveCountAtSpawnTime = -2;

private:
    Vec3 targetPos{0, 0, 0};
    bool moveToTargetPosition = false;

public:
    float speed = 0;  // level data: units per second

private:
    int32_t lowest = -40;
    int32_t heightToFallTo = 0;
    bool isBlockBelow = false;
    // The slide under way, so that only a pusher that is itself moving
    // that way pushes (a block landing beside a standing cube is not pushed).
    Direction slideDirection = Direction::Forward;
    bool slideIsForward = false;

public:
    void Start() override;
    void Update() override;
    // The push entry.
    void OnTriggerEnter(Collider& other) override;
    const MethodTable& Methods() const override;

    // Moves the block one cell in `dir` at `height`; a rewind slide first
    // waits for the player's rewind roll to end and records nothing.
    Task MoveToDirection(Direction dir, int height, bool isRewind);
    // Undoes this block's part of the last move. With `playerFell` the move
    // counter has already been lowered by the fall revert.
    void Rewind(bool playerFell);
    // A landing on this block (the cube's, or a block's) broke it where it
    // stands: it goes out of play, and the rewind of the move brings it back
    // whole on this cell.
    void BrokenByLanding();
    // A slide of this block that is not a rewind's is under way in `d`.
    bool SlidingForward(Direction d) const { return stillMoving && slideIsForward && slideDirection == d; }
    // Brings a block that left the board back to the cell it left.
    Task RecoverFromFall();
    // A block loaded from a save that was fallen there: it keeps what a
    // rewind needs to bring it back (the cell it left, its looks then) and
    // goes out of play as it did, once its first frame has run.
    void RestoreFallen(Vec3 cellLeft, Vec3 eulers, int colorIndex);
    // Where a rewind of its fall puts a fallen block back, turned and coloured as it was then.
    struct FallOrigin {
        Vec3 cell{0, 0, 0};
        Vec3 eulers{0, 0, 0};
        int32_t colorIndex = 0;
    };
    FallOrigin OriginOfFall() const { return {positionAtFall, eulersAtFall, colorIndexAtFall}; }
    void SetOriginOfFall(const FallOrigin& o) {
        positionAtFall = o.cell;
        eulersAtFall = o.eulers;
        colorIndexAtFall = o.colorIndex;
    }

private:
    Transform& Root();
    void Pre_OutOfBounds();
    void OutOfBounds();
    void FallTo(int heightToFall);
    void SetCollidersEnabled(bool on);
    void Move_Update();
    void CheckBlockFall_Update();
};

}  // namespace tumble
