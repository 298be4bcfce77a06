#include "game/player/PlayerScript.h"

#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "game/devices/ColorController.h"
#include "game/level/GameController.h"
#include "game/persistence/SaveInfo.h"
#include "game/persistence/SaveScript.h"
#include "game/player/CameraScript.h"
#include "game/player/DetectorScript.h"
#include "game/player/DetermineDirectionScript.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>

namespace tumble {

const MethodTable& PlayerScript::Methods() const {
    static const MethodTable t = MethodTableOf<PlayerScript>()
                                     .Call("OutOfBounds", &PlayerScript::OutOfBounds)
                                     .Call("RevertFall", &PlayerScript::RevertFall)
                                     .Call("RevertFallForRewind", &PlayerScript::RevertFallForRewind)
                                     .Call("UndoFallByItself", &PlayerScript::UndoFallByItself)
                                     .Call("Rewind", &PlayerScript::Rewind)
                                     .Call("Save", &PlayerScript::Save)
                                     .CallWith("Load", &PlayerScript::Load)
                                     .Call("setMoveablesDestroyOnObstructedLanding",
                                           &PlayerScript::setMoveablesDestroyOnObstructedLanding)
                                     .Routine("resetMoveablesDestroyOnObstructedLandingDelayed",
                                              &PlayerScript::resetMoveablesDestroyOnObstructedLandingDelayed);
    return t;
}

// ------------------------------------------------------------ 1. first frame

void PlayerScript::Start() {
    Engine& e = engine();
    if (GameObject* gc = e.FindWithTag("GameController")) game = gc->GetComponent<GameController>();

    playerColliders = gameObject().GetComponentsInChildren<BoxCollider>();

    isFall = false;
    allowRight = allowLeft = allowBack = allowForward = true;
    restrictAllInput = false;
    moveCount = 0;
    changeKey = 0;
    if (game) game->UpdateMoveCountText();

    Transform* body = transform().GetChild(0);
    playerBody = body;
    rbody = gameObject().GetComponent<RigidBody>();

    cameraScript = nullptr;
    directionScript = nullptr;
    mainCamera = nullptr;
    if (Transform* parent = transform().parent())
        if (Transform* rig = parent->GetChild(1)) {
            cameraScript = rig->gameObject().GetComponent<CameraScript>();
            if (Transform* holder = rig->GetChild(0)) mainCamera = holder->gameObject().GetComponent<Camera>();
            directionScript = rig->gameObject().GetComponent<DetermineDirectionScript>();
        }

    playerColorCon = gameObject().GetComponentInChildren<ColorController>();
    detectors = gameObject().GetComponentsInChildren<DetectorScript>();
}

void PlayerScript::OnDestroy() {
    // The carrier dies with the level; the static must not outlive it.
    if (playerColorCon && &playerColorCon->gameObject().transform().root() == &transform().root()) playerColorCon = nullptr;
}

// ------------------------------------------------------------ 2. per frame

void PlayerScript::Update() {
    // While a rewind runs no key is read, whatever a landing meanwhile frees.
    if (!restrictAllInput && !(game && (game->isWin || game->rewindRunning))) {
        KeyboardControl();
        if (!isKeyboard) UpdateFingers();
    }
    // The flags follow the board around the cube whenever it stands still:
    // after a roll, a landing, a teleport, an undone fall or a change of colour.
    if (!rolling && !isFall && playerColorCon) {
        Vec3 at = GameController::RoundedPos(transform().position());
        if (flagsStale || at != derivedAt || playerColorCon->thisColorIndex != derivedColour) DeriveDirectionFlags();
    }
    if (!rolling && !restedSinceMove && game && game->ReadyForMove()) restedSinceMove = true;
    UpdateMoveQueue();
    Move_Update();
    Rotate_Update();
    if (isBlockBelow) CheckBlockFall_Update();
}

// ------------------------------------------------------------ 3. the queue

void PlayerScript::UpdateMoveQueue() {
    if (!isFall) {
        isDeleted = false;
    } else if (!isDeleted) {
        restrictAllInput = true;
        isDeleted = true;
        std::erase_if(moveQueue, [](const MoveQueueItem& m) { return !m.isRewind; });
    }
    if (moveQueue.empty() || !allowRotate) return;
    // A move starts only from a level at rest: whatever the last move set
    // going (a block's slide or fall, a teleport, a landing's release, a
    // launch) ends first, and so does a rewind's undoing; the move waits.
    if (game && (!game->ReadyForMove() || game->LaunchDue() || game->OwedLaunchDue())) return;
    MoveQueueItem item = moveQueue.front();
    // The height the move starts from is where the cube stands now, not
    // where it stood when the key was pressed (a teleport may lie between).
    item.yPos = RoundHalfEven(playerBody ? playerBody->position().y : transform().position().y);
    DeriveDirectionFlags();
    if (!item.isRewind) changeKey = moveCount;
    ++movesTaken;
    if (!item.isRewind)
        moveHistory.insert(moveHistory.begin(),
                           MoveHistoryItem(item.direction, item.yPos, playerColorCon ? playerColorCon->thisColorIndex : 0));
    StartCoroutine(MoveInDirection(item.direction, item.yPos, item.isRewind), "MoveInDirection");
    if (!moveQueue.empty()) moveQueue.erase(moveQueue.begin());
}

// ------------------------------------------------------------ 4. one move

Task PlayerScript::MoveInDirection(Direction direction, int height, bool isRewindMove) {
    // 1.
    SetPlayerColliderActive(true);
    justFell = false;
    currentlyRewinding = isRewindMove || (game && game->rewindUndoing);
    allowRotate = false;
    rolling = true;
    restedSinceMove = false;
    rollDirection = direction;
    rollIsRewind = isRewindMove;
    ++rollSerial;
    // 2.
    Vec3 bodyPos = playerBody ? playerBody->position() : transform().position();
    Vec3 start = GameController::RoundedPos({bodyPos.x, static_cast<float>(height), bodyPos.z});
    moveStart = start;
    // 3.
    detectTeleports = !isRewindMove;
    // 4.
    bool allowed = isRewindMove;
    Vec3 axis{1, 0, 0};
    float angle = 0;
    switch (direction) {
        case Direction::Forward:
            allowed = allowed || allowForward;
            if (allowed) targetPos = start + Vec3(0, 0, 1), axis = {1, 0, 0}, angle = 90;
            break;
        case Direction::Back:
            allowed = allowed || allowBack;
            if (allowed) targetPos = start - Vec3(0, 0, 1), axis = {1, 0, 0}, angle = -90;
            break;
        case Direction::Right:
            allowed = allowed || allowRight;
            if (allowed) targetPos = start + Vec3(1, 0, 0), axis = {0, 0, 1}, angle = -90;
            break;
        case Direction::Left:
            allowed = allowed || allowLeft;
            if (allowed) targetPos = start - Vec3(1, 0, 0), axis = {0, 0, 1}, angle = 90;
            break;
    }
    if (allowed) StartCoroutine(SpinCubeAroundAxis(axis, angle), "SpinCubeAroundAxis");

    // 5. refused: leave no trace
    if (!allowed) {
        if (!moveHistory.empty()) moveHistory.erase(moveHistory.begin());
        currentlyRewinding = game && game->rewindUndoing;
        rolling = false;
        allowRotate = true;
        co_return;
    }

    // 6. A roll back goes to where the cube last stood at rest, and stands
    //    there as it did then, even where that cell lost its support under
    //    the resting cube (a path switched off by a thrown block).
    movePlayerToTargetPos = true;
    if (!isRewindMove && !(game && game->Supports(targetPos - Vec3(0, 1, 0)))) {
        OutOfBounds();
        for (int i = static_cast<int>(targetPos.y);; --i) {
            if (i - 1 < lowestBlockHeight) {
                Invoke("UndoFallByItself", 1.0f);
                fallUndoPending = true;
                break;
            }
            if (game && game->Supports({targetPos.x, static_cast<float>(i - 1), targetPos.z})) {
                heightToFallTo = i;
                isBlockBelow = true;
                setMoveablesDestroyOnObstructedLanding();
                MoveHistoryItem entry(direction, RoundHalfEven(positionAtFall.y),
                                      playerColorCon ? playerColorCon->thisColorIndex : 0);
                if (moveHistory.empty())
                    moveHistory.push_back(entry);
                else
                    moveHistory.front() = entry;
                break;
            }
        }
    }

    // 7. and 8.
    co_await WaitUntil{[this] { return !movePlayerToTargetPos; }};
    co_await WaitUntil{[this] { return !rotateToTargetRotation; }};
    // 9.
    if (playerBody) playerBody->SetPosition({targetPos.x, static_cast<float>(height), targetPos.z});
    // 10.
    moveCount += isRewindMove ? -1 : 1;
    if (game) game->UpdateMoveCountText();
    // 11. Within a rewind the devices stay quiet until the rewind has ended.
    currentlyRewinding = game && game->rewindUndoing;
    rolling = false;
    allowRotate = true;
    if (!isFall) DeriveDirectionFlags();
    if (game) game->DeriveArming();
}

// ------------------------------------------------------------ 5. quarter turn

Task PlayerScript::SpinCubeAroundAxis(Vec3 axis, float angle) {
    transform().SetRotation(Quat(1, 0, 0, 0));
    transform().Rotate(axis, angle);
    targetRotation = transform().rotation();
    rotateToTargetRotation = true;
    co_await WaitUntil{[this] { return !rotateToTargetRotation; }};
    transform().SetEulerAngles(ToEuler(targetRotation));
}

// ------------------------------------------------------------ 6. slide and turn

void PlayerScript::Move_Update() {
    if (!movePlayerToTargetPos) return;
    Transform& t = transform();
    t.SetPosition(MoveTowards(t.position(), targetPos, speed * engine().time.deltaTime));
    if (Distance(t.position(), targetPos) < 0.001f) movePlayerToTargetPos = false;
}

void PlayerScript::Rotate_Update() {
    if (!rotateToTargetRotation) return;
    rotationTimer += engine().time.deltaTime * rotationSpeed;
    transform().SetRotation(Slerp(Quat(1, 0, 0, 0), targetRotation, std::clamp(rotationTimer, 0.0f, 1.0f)));
    if (Distance(transform().eulerAngles(), ToEuler(targetRotation)) < 0.01f) {
        rotateToTargetRotation = false;
        rotationTimer = 0;
    }
}

// ------------------------------------------------------------ 7. out of bounds

void PlayerScript::OutOfBounds() {
    // A fall that starts in a move (a spike met on the way, or where a pad
    // sent the cube) undoes that whole move: the cube goes back to the cell
    // it rolled from.
    positionAtFall = rolling || !restedSinceMove ? moveStart : GameController::RoundedPos(transform().position());
    restrictAllInput = true;
    if (rbody) {
        rbody->isKinematic = false;
        rbody->useGravity = true;
    }
    allowRight = allowLeft = allowBack = allowForward = allowRotate = false;
    isFall = true;
    justFell = true;
    SetPlayerColliderActive(false);
}

// ------------------------------------------------------------ 8. landing

void PlayerScript::CheckBlockFall_Update() {
    if (!playerBody) return;
    Vec3 body = playerBody->position();
    if (std::abs(body.y - static_cast<float>(heightToFallTo)) > 0.1f) return;
    isBlockBelow = false;
    restrictAllInput = false;
    if (rbody) {
        rbody->isKinematic = true;
        rbody->useGravity = false;
        rbody->velocity = {0, 0, 0};
    }
    allowRotate = true;
    isFall = false;
    playerBody->SetPosition({body.x, static_cast<float>(heightToFallTo), body.z});
    SetPlayerColliderActive(true);
    DeriveDirectionFlags();
    StartCoroutine(resetMoveablesDestroyOnObstructedLandingDelayed(), "resetMoveablesDestroyOnObstructedLandingDelayed");
}

// ------------------------------------------------------------ 9. fall state off

void PlayerScript::RevertFall() {
    if (rbody) {
        rbody->isKinematic = true;
        rbody->useGravity = false;
        rbody->velocity = {0, 0, 0};
    }
    allowRotate = true;
    isFall = false;
    SetPlayerColliderActive(true);
    // The directions are what the board allows where the cube now stands.
    DeriveDirectionFlags();
}

// ------------------------------------------------------------ 10. block flags

void PlayerScript::setMoveablesDestroyOnObstructedLanding() {
    StopCoroutine("resetMoveablesDestroyOnObstructedLandingDelayed");
    if (!game) return;
    for (MoveableScript* m : game->moveables)
        if (m->disintegration) m->disintegration->destroyOnObstructedLanding = true;
}

Task PlayerScript::ResetDelayedOn(GameController* game) {
    co_await WaitForSeconds{0.1f};
    if (game)
        for (MoveableScript* m : game->moveables)
            if (m->disintegration) m->disintegration->destroyOnObstructedLanding = false;
    // A roll that began in the tenth of a second after a landing must not be
    // told the player is idle: the next queued move would start on top of it.
    PlayerScript* p = game ? game->play : nullptr;
    if (!(p && (p->movePlayerToTargetPos || p->rotateToTargetRotation))) allowRotate = true;
    restrictAllInput = false;
}

Task PlayerScript::resetMoveablesDestroyOnObstructedLandingDelayed() { return ResetDelayedOn(game); }

void PlayerScript::StartResetDelayed(Behaviour& owner, GameController* game) {
    owner.StartCoroutine(ResetDelayedOn(game), "resetMoveablesDestroyOnObstructedLandingDelayed");
}

// ------------------------------------------------------------ 11. undo a fall

void PlayerScript::RevertFallForRewind() {
    if (!isFall) return;
    CancelInvoke("UndoFallByItself");
    fallUndoPending = false;
    RevertFall();
    transform().SetPosition(positionAtFall);
    if (playerBody) playerBody->SetPosition(positionAtFall);
    // The cube stands again where it stood before the move, felt as it was
    // then: what it stands in takes it as having been there all along. (Left
    // unfelt, its next roll would press what it stands on a second time: a
    // toggle button under it would switch as it rolled away, and a redo of
    // the move before would not, nor would a load.)
    SetPlayerColliderActive(true);
    for (BoxCollider* c : playerColliders) engine().physics.Hush(*c);
    // A pad that sent the cube in the move that fell sent it in a move that
    // is now undone: its entry goes with the move.
    teleportHistory.erase(moveCount);
    --moveCount;
    if (game) game->UpdateMoveCountText();
    // The colour goes back with the move: a pad may have painted the cube on
    // its way to the spike or the edge.
    if (!moveHistory.empty()) {
        if (playerColorCon) playerColorCon->SetColor(moveHistory.front().colorIndex);
        moveHistory.erase(moveHistory.begin());
    }
    DeriveDirectionFlags();
    // Input comes back when the rewind that called this has ended.
    if (!(game && (game->rewindRunning || game->rewindUndoing))) restrictAllInput = false;
}

void PlayerScript::UndoFallByItself() {
    fallUndoPending = false;
    if (isFall && game) game->UndoFall();
}

void PlayerScript::DeriveDirectionFlags() {
    flagsStale = false;
    if (playerColorCon) derivedColour = playerColorCon->thisColorIndex;
    derivedAt = GameController::RoundedPos(transform().position());
    for (DetectorScript* d : detectors) d->DeriveFlag();
}

void PlayerScript::SetPlayerColliderActive(bool wantActive) {
    for (BoxCollider* c : playerColliders) c->enabled = wantActive;
}

bool PlayerScript::PlayerCollidersActive() const {
    for (BoxCollider* c : playerColliders)
        if (c->enabled) return true;
    return playerColliders.empty();
}

// ------------------------------------------------------------ rewind of one move

void PlayerScript::Rewind() {
    // 1.
    if (moveHistory.empty()) return;
    // 2.
    auto tp = teleportHistory.find(moveCount);
    if (tp != teleportHistory.end()) {
        transform().SetPosition(Vec3(tp->second));
        teleportHistory.erase(tp);
    }
    // 3.
    MoveHistoryItem entry = moveHistory.front();
    if (playerColorCon) playerColorCon->SetColor(entry.colorIndex);
    // 4.
    StartCoroutine(MoveInDirection(Opposite(entry.direction), entry.yPos, true), "MoveInDirection");
    // 5. The directions at the cell the roll goes back to are derived when it ends.
    // 6.
    if (!moveHistory.empty()) moveHistory.erase(moveHistory.begin());
}

// ------------------------------------------------------------ input

void PlayerScript::Queue(Direction d) {
    float y = playerBody ? playerBody->position().y : transform().position().y;
    moveQueue.emplace_back(d, RoundHalfEven(y), false);
}

void PlayerScript::KeyboardControl() {
    const InputState& in = engine().input;
    if (in.GetKeyDown(Key::W)) Queue(Direction::Forward);
    if (in.GetKeyDown(Key::A)) Queue(Direction::Left);
    if (in.GetKeyDown(Key::S)) Queue(Direction::Back);
    if (in.GetKeyDown(Key::D)) Queue(Direction::Right);
    if (!cameraScript) return;
    if (in.GetKey(Key::LeftArrow))
        cameraScript->speedY = panSpeed * 300;
    else if (in.GetKey(Key::RightArrow))
        cameraScript->speedY = panSpeed * -300;
    else
        cameraScript->speedY = 0;
}

void PlayerScript::UpdateFingers() {
    const InputState& in = engine().input;
    int n = in.touchCount();
    if (n == 2) {
        isMultiFinger = true;
        MultiFinger();
    } else if (n == 1) {
        if (isMultiFinger) return;
        Touch t = in.GetTouch(0);
        if (t.phase == TouchPhase::Began) {
            fingerDown = fingerUp = t.position;
        } else if (t.phase == TouchPhase::Ended) {
            fingerUp = t.position;
            if (!(game && game->touchIsInRewindZone)) DetermineDirection();
        }
    } else if (n == 0) {
        isMultiFinger = false;
        if (cameraScript) cameraScript->speedY = 0;
    }
}

void PlayerScript::DetermineDirection() {
    float vertical = fingerUp.y - fingerDown.y;
    float horizontal = fingerUp.x - fingerDown.x;
    if (std::abs(vertical) > SWIPE_THRESHOLD || std::abs(horizontal) > SWIPE_THRESHOLD)
        if (directionScript) Queue(directionScript->GetDirection(horizontal, vertical));
}

void PlayerScript::MultiFinger() {
    const InputState& in = engine().input;
    Touch t0 = in.GetTouch(0), t1 = in.GetTouch(1);
    if (t0.phase == TouchPhase::Began) touch1Prev = t0.position;
    if (t1.phase == TouchPhase::Began) touch2Prev = t1.position;
    if (t0.phase == TouchPhase::Moved && t1.phase == TouchPhase::Moved) {
        posChange1 = t0.position - touch1Prev;
        touch1Prev = t0.position;
        posChange2 = t1.position - touch2Prev;
        touch2Prev = t1.position;
        if (cameraScript)
            cameraScript->speedY =
                (posChange1.x + posChange2.x) * 0.5f * engine().settings().GetFloat("Camera Pan Speed") * panSpeed;
    } else if (cameraScript) {
        cameraScript->speedY = 0;
    }
    Vec2 prev0 = t0.position - t0.deltaPosition, prev1 = t1.position - t1.deltaPosition;
    float prevSpacing = glm::length(prev0 - prev1);
    float spacing = glm::length(t0.position - t1.position);
    if (mainCamera) mainCamera->fieldOfView = std::clamp(mainCamera->fieldOfView + (prevSpacing - spacing) * zoomSpeed, 20.0f, 90.0f);
}

// ------------------------------------------------------------ save and load

void PlayerScript::Save() {
    SaveInfo& info = SaveScript::infoToSave;
    // 1.
    info.playerPosition = {posAtPause.x, posAtPause.y, posAtPause.z};
    if (!SaveScript::capturing)
        engine().log.Log("SAVE" + std::to_string(posAtPause.x) + ", " + std::to_string(posAtPause.y) + ", " +
                         std::to_string(posAtPause.z));
    // 2.
    info.playerCurrentColorIndex = playerColorCon ? playerColorCon->thisColorIndex : 0;
    info.playerIsFall = isFall;
    // 3.
    info.playerMoveHistory_Directions.clear();
    info.playerMoveHistory_heights.clear();
    info.playerMoveHistory_playerColorIndexes.clear();
    for (const MoveHistoryItem& h : moveHistory) {
        info.playerMoveHistory_Directions.push_back(static_cast<int32_t>(h.direction));
        info.playerMoveHistory_heights.push_back(h.yPos);
        info.playerMoveHistory_playerColorIndexes.push_back(h.colorIndex);
    }
    // 4.
    info.moveCount = moveCount;
    // 5.
    info.teleportHistoryKeys.clear();
    info.teleportHistoryValues.clear();
    for (const auto& [key, cell] : teleportHistory) {
        info.teleportHistoryKeys.push_back(key);
        info.teleportHistoryValues.insert(info.teleportHistoryValues.end(), {cell.x, cell.y, cell.z});
    }
}

void PlayerScript::Load(const SaveInfo& info) {
    // 1.
    moveCount = info.moveCount;
    if (game) game->UpdateMoveCountText();
    // 2. the cube object, which carries this behaviour
    if (info.playerPosition.size() == 3)
        transform().SetPosition(Vec3(info.playerPosition[0], info.playerPosition[1], info.playerPosition[2]));
    // 3.
    isFall = info.playerIsFall;
    if (!info.playerIsFall) RevertFall();
    // 4.
    if (playerColorCon) playerColorCon->SetColor(info.playerCurrentColorIndex);
    // 5.
    moveHistory.clear();
    size_t n = info.playerMoveHistory_Directions.size();
    for (size_t i = 0; i < n && i < info.playerMoveHistory_heights.size() && i < info.playerMoveHistory_playerColorIndexes.size(); ++i)
        moveHistory.emplace_back(static_cast<Direction>(info.playerMoveHistory_Directions[i]), info.playerMoveHistory_heights[i],
                                 info.playerMoveHistory_playerColorIndexes[i]);
    // 6.
    teleportHistory.clear();
    for (size_t k = 0; k < info.teleportHistoryKeys.size() && 3 * k + 2 < info.teleportHistoryValues.size(); ++k)
        teleportHistory[info.teleportHistoryKeys[k]] = {info.teleportHistoryValues[3 * k], info.teleportHistoryValues[3 * k + 1],
                                                        info.teleportHistoryValues[3 * k + 2]};
}

}  // namespace tumble
