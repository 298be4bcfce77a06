#include "game/board/MoveableScript.h"

#include "game/board/DisintegrationScript.h"
#include "game/devices/ColorController.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <cmath>
#include <string>

namespace tumble {

namespace {

// The pusher's side collider is named after the side it sits on.
bool DirectionFromName(const std::string& name, Direction& out) {
    if (name == "Front") out = Direction::Forward;
    else if (name == "Back") out = Direction::Back;
    else if (name == "Left") out = Direction::Left;
    else if (name == "Right") out = Direction::Right;
    else return false;
    return true;
}

int32_t Truncated(float v) { return static_cast<int32_t>(v); }

void SetKinematic(RigidBody* body, bool kinematic, bool gravity) {
    if (!body) return;
    body->isKinematic = kinematic;
    body->useGravity = gravity;
    if (kinematic) body->velocity = {0, 0, 0};
}

}  // namespace

const MethodTable& MoveableScript::Methods() const {
    static const MethodTable t = MethodTableOf<MoveableScript>()
                                     .CallWith("Rewind", &MoveableScript::Rewind)
                                     .Routine("RecoverFromFall", &MoveableScript::RecoverFromFall);
    return t;
}

Transform& MoveableScript::Root() {
    Transform* parent = transform().parent();
    return parent ? *parent : transform();
}

// ------------------------------------------------------------ first frame

void MoveableScript::Start() {
    Engine& e = engine();
    if (GameObject* gc = e.FindWithTag("GameController")) game = gc->GetComponent<GameController>();
    play = nullptr;
    if (GameObject* p = e.FindWithTag("Player"))
        if (Transform* cube = p->transform().GetChild(0)) play = cube->gameObject().GetComponent<PlayerScript>();
    GameObject& root = Root().gameObject();
    rbody = root.GetComponentInChildren<RigidBody>();
    disintegration = root.GetComponentInChildren<DisintegrationScript>();
    colorCon = gameObject().GetComponent<ColorController>();
    colliders = gameObject().GetComponentsInChildren<Collider>();
    // A block of the level keeps its -2 (never removed by a rewind); a
    // thrown one keeps the count its tube gave it, also before the first move.
}

// ------------------------------------------------------------ per frame

void MoveableScript::Update() {
    Move_Update();
    if (isBlockBelow) CheckBlockFall_Update();
}

void MoveableScript::Move_Update() {
    if (!moveToTargetPosition) return;
    Transform& root = Root();
    root.SetPosition(MoveTowards(root.position(), targetPos, speed * engine().time.deltaTime));
    if (Distance(root.position(), targetPos) < 0.001f) moveToTargetPosition = false;
}

void MoveableScript::CheckBlockFall_Update() {
    Transform& root = Root();
    Vec3 p = root.position();
    if (std::abs(p.y - static_cast<float>(heightToFallTo)) > 0.1f) return;
    isBlockBelow = false;
    SetKinematic(rbody, true, false);
    stillMoving = false;
    root.SetPosition({p.x, static_cast<float>(heightToFallTo), p.z});
    SetCollidersEnabled(true);
    PlayerScript::StartResetDelayed(*this, game);
}

// ------------------------------------------------------------ push entry

void MoveableScript::OnTriggerEnter(Collider& other) {
    if (stillMoving) return;
    GameObject& pusher = other.gameObject();
    if (pusher.tag != "Player Collider" && pusher.tag != "Moveable Collider") return;
    // Colliders are boxes around their turned extent: a block standing at an
    // angle off the quarter turns (a save record may hold any angle) would
    // touch its own trigger and push itself.
    if (pusher.transform().IsChildOf(Root())) return;
    Direction dir;
    if (!DirectionFromName(pusher.name, dir)) return;
    // Only a pusher on its way into this cell pushes: the cube in a forward
    // roll that way, or a block sliding that way. Contacts of a rewind, of a
    // block landing beside the cube, or of a cube standing still push nothing.
    if (PlayerScript::currentlyRewinding) return;
    if (pusher.tag == "Player Collider") {
        if (!(play && play->RollingForward(dir))) return;
    } else {
        MoveableScript* pushing = pusher.GetComponentInParent<MoveableScript>();
        if (!pushing) {
            GameObject* parent = pusher.parentObject();
            pushing = parent ? parent->GetComponentInChildren<MoveableScript>() : nullptr;
        }
        if (!(pushing && pushing != this && pushing->SlidingForward(dir))) return;
    }
    int h = static_cast<int>(Root().position().y);
    // The first step runs now, so stillMoving is set before the next contact.
    StartCoroutine(MoveToDirection(dir, h, false), "MoveToDirection");
}

// ------------------------------------------------------------ one push

Task MoveableScript::MoveToDirection(Direction dir, int height, bool isRewind) {
    // 1.
    if (isRewind) co_await WaitUntil{[] { return PlayerScript::allowRotate; }};
    // 2.
    stillMoving = true;
    slideDirection = dir;
    slideIsForward = !isRewind;
    // 3.
    Transform& root = Root();
    Vec3 base = GameController::RoundedPos(root.position());
    targetPos = base + StepOf(dir);
    targetPos.y = static_cast<float>(height);
    // 4. lifted or lowered to the push height at once
    Vec3 p = root.position();
    root.SetPosition({p.x, static_cast<float>(height), p.z});
    // 5.
    Vec3 cell = GameController::RoundedPos(targetPos);
    moveToTargetPosition = true;
    // 6.
    if (!(game && game->Supports(cell - Vec3(0, 1, 0)))) Pre_OutOfBounds();
    // 7.
    if (!isRewind) {
        int32_t k = PlayerScript::changeKey;
        if (moveHistory.count(k)) {
            engine().log.Log("BIG BUG");
            moveHistory.erase(k);
        }
        moveHistory.emplace(k, MoveHistoryItem(dir, colorCon ? colorCon->thisColorIndex : 0,
                                               Truncated(transform().eulerAngles().y), Truncated(cell.y)));
    }
    // 8.
    co_await WaitUntil{[this] { return !moveToTargetPosition; }};
    co_await WaitUntil{[] { return PlayerScript::allowRotate; }};
    // 9.
    if (isGonnaFall) {
        isBlockBelow = false;
        for (int y = Truncated(targetPos.y) - 1; y >= lowest; --y) {
            if (game && game->Supports({targetPos.x, static_cast<float>(y), targetPos.z})) {
                isBlockBelow = true;
                FallTo(y + 1);
                int32_t k = PlayerScript::changeKey;
                moveHistory.erase(k);
                moveHistory.emplace(k, MoveHistoryItem(dir, colorCon ? colorCon->thisColorIndex : 0,
                                                       Truncated(transform().eulerAngles().y),
                                                       Truncated(positionAtFall.y)));
                break;
            }
        }
        if (!isBlockBelow) OutOfBounds();
    }
    // 10.
    root.SetPosition(targetPos);
    // 11. a disintegration under way gets a second task beside it
    if (disintegration && !disintegration->doneDisintegrating) disintegration->StartCoroutine("Disintegrate");
    // 12.
    isGonnaFall = false;
    stillMoving = false;
    slideIsForward = false;
}

void MoveableScript::Pre_OutOfBounds() {
    isGonnaFall = true;
    eulersAtFall = transform().eulerAngles();
    colorIndexAtFall = colorCon ? colorCon->thisColorIndex : 0;
    positionAtFall = GameController::RoundedPos(Root().position());
}

void MoveableScript::BrokenByLanding() {
    if (isFall) return;
    positionAtFall = GameController::RoundedPos(Root().position());
    eulersAtFall = transform().eulerAngles();
    colorIndexAtFall = colorCon ? colorCon->thisColorIndex : 0;
    isFall = true;
    // The entry the rewind of this move finds; a push in the same move keeps its own.
    moveHistory.try_emplace(PlayerScript::changeKey,
                            MoveHistoryItem(Direction::Forward, colorIndexAtFall, Truncated(eulersAtFall.y), Truncated(positionAtFall.y)));
}

void MoveableScript::OutOfBounds() {
    isFall = true;
    SetKinematic(rbody, false, true);
    if (disintegration) disintegration->StartCoroutine("Disintegrate");
}

void MoveableScript::FallTo(int heightToFall) {
    // 1. the player waits for the block
    PlayerScript::moveQueue.clear();
    PlayerScript::allowRotate = false;
    PlayerScript::restrictAllInput = true;
    // 2.
    heightToFallTo = heightToFall;
    // 3.
    SetKinematic(rbody, false, true);
    // 4.
    stillMoving = true;
    // 5.
    SetCollidersEnabled(false);
    // 6.
    if (play) play->setMoveablesDestroyOnObstructedLanding();
}

void MoveableScript::SetCollidersEnabled(bool on) {
    for (Collider* c : colliders) c->enabled = on;
}

// ------------------------------------------------------------ rewind

void MoveableScript::Rewind(bool playerFell) {
    // 1.
    engine().log.Log(std::to_string(moveHistory.size()));
    // 2. created in the move being undone: it goes where it stands (after a
    //    fall revert the counter is already one lower than that move's)
    if (moveCountAtSpawnTime == PlayerScript::moveCount + (playerFell ? 1 : 0)) {
        // Taken back with its throw, it has no past a later rewind could bring back.
        moveHistory.clear();
        isFall = true;
        if (rbody) rbody->isKinematic = false;
        if (disintegration) disintegration->StartCoroutine("Disintegrate");
        return;
    }
    // 3.
    if (moveHistory.empty()) return;
    // 4.
    int32_t k = playerFell ? PlayerScript::moveCount : PlayerScript::moveCount - 1;
    auto it = moveHistory.find(k);
    if (it == moveHistory.end()) return;
    MoveHistoryItem entry = it->second;
    moveHistory.erase(it);
    // 5.
    if (isFall) {
        StartCoroutine(RecoverFromFall(), "RecoverFromFall");
        return;
    }
    // 6.
    transform().SetEulerAngles({0, static_cast<float>(entry.yRotation), 90});
    StartCoroutine(MoveToDirection(Opposite(entry.direction), entry.height, true), "MoveToDirection");
    if (colorCon) colorCon->SetColor(entry.colorIndex);
}

Task MoveableScript::RecoverFromFall() {
    // 1.
    stillMoving = true;
    SetKinematic(rbody, true, false);
    Root().SetPosition(positionAtFall);
    // 2.
    co_await WaitUntil{[] { return PlayerScript::allowRotate; }};
    // 3.
    if (disintegration) disintegration->Recover(eulersAtFall, colorIndexAtFall);
    // 4.
    Root().SetPosition(positionAtFall);
    // 5.
    stillMoving = false;
    isFall = false;
}

void MoveableScript::RestoreFallen(Vec3 cellLeft, Vec3 eulers, int colorIndex) {
    positionAtFall = cellLeft;
    eulersAtFall = eulers;
    colorIndexAtFall = colorIndex;
    isFall = true;
    // Nothing touches it meanwhile: its colliders go off now (the
    // disintegration switches them on again when a rewind recovers it).
    for (Collider* c : Root().gameObject().GetComponentsInChildren<Collider>(true)) c->enabled = false;
    // Out of play after the first frame, when the parts it switches off are known.
    StartCoroutine(
        [](MoveableScript* self) -> Task {
            co_await NextFrame{};
            if (self->isFall) self->OutOfBounds();
        }(this),
        "RestoreFallen");
}

}  // namespace tumble
