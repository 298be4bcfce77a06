#include "game/devices/TeleportScript.h"

#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace tumble {

void TeleportScript::Start() {
    targetScript = nullptr;
    targetTransform = nullptr;
    if (GameObject* target = targetTeleport.Get()) {
        if (auto* script = target->GetComponent<TeleportScript>()) targetScript = target->RefTo(script);
        if (Transform* marker = target->transform().GetChild(0))
            targetTransform = marker->gameObject().RefTo(marker);
    }
    playerTransform = nullptr;
    play = nullptr;
    if (GameObject* player = engine().FindWithTag("Player"))
        if (Transform* cube = player->transform().GetChild(0)) {
            playerTransform = cube->gameObject().RefTo(cube);
            if (auto* script = cube->gameObject().GetComponent<PlayerScript>()) play = cube->gameObject().RefTo(script);
        }
}

Vec3 TeleportScript::PadCell() const {
    const Transform* marker = transform().GetChild(0);
    return GameController::RoundedPos(marker ? marker->position() : transform().position());
}

void TeleportScript::LateUpdate() { DeriveArming(); }

void TeleportScript::DeriveArming() {
    // Standing still, the arming is what the board shows: the pad the cube
    // stands on is disarmed, every other one armed. So it is the same after
    // a rewind or a redo as it was when the level last stood there.
    PlayerScript* p = play.Get();
    if (!p || p->rolling || PlayerScript::isFall || !PlayerScript::allowRotate || IsTeleporting()) return;
    Transform* cube = playerTransform.Get();
    if (!cube) return;
    allowTeleport = GameController::RoundedPos(cube->position()) != PadCell();
}

void TeleportScript::OnTriggerEnter(Collider& other) {
    if (!targetScript || !targetTransform || !transform().GetChild(0) || !playerTransform || !play) return;
    if (other.gameObject().tag != "Player Collider" || PlayerScript::isFall || !allowTeleport) return;
    // Only a forward roll onto this pad, and one check per roll.
    PlayerScript* p = play.Get();
    if (!p->rolling || p->rollIsRewind || !PlayerScript::detectTeleports) return;
    if (GameController::RoundedPos(p->targetPos) != PadCell()) return;
    if (checkedAny_ && checkedRoll_ == p->rollSerial) return;
    checkedAny_ = true;
    checkedRoll_ = p->rollSerial;
    StartCoroutine(Teleport(), "Teleport");
}

Task TeleportScript::Teleport() {
    // 1. The count before the move that carries the cube onto the pad is counted.
    int32_t moveCountAtTrigger = PlayerScript::changeKey;
    const uint32_t roll = play ? play->rollSerial : 0;
    // 2.
    co_await WaitForSeconds{0.1f};
    // 3. A rewind move, or another pad has already sent the cube in this
    //    move, or the move is over and another has begun.
    if (!PlayerScript::detectTeleports || !play || play->rollSerial != roll || PlayerScript::isFall) co_return;
    // 4.
    PlayerScript::detectTeleports = false;
    // 5. An entry already under this key stays, and the cube is not sent.
    Transform* marker = transform().GetChild(0);
    PlayerScript* player = play.Get();
    if (!marker || !player) co_return;
    if (!player->teleportHistory.emplace(moveCountAtTrigger + 1, GameController::RoundedVectorInt(marker->position())).second)
        co_return;
    // 6. The roll that carried the cube here must end first.
    co_await WaitUntil{[] { return PlayerScript::allowRotate; }};
    // 7.
    if (TeleportScript* target = targetScript.Get()) target->allowTeleport = false;
    // 8.
    Transform* cube = playerTransform.Get();
    Transform* arrival = targetTransform.Get();
    if (cube && arrival) cube->SetPosition(arrival->position());
    if (PlayerScript* p = play.Get()) p->DeriveDirectionFlags();
    if (TeleportScript* target = targetScript.Get()) target->allowTeleport = false;
}

bool TeleportScript::IsTeleporting() const { return engine().scheduler().CountOf(this, "Teleport") > 0; }

void TeleportScript::OnTriggerExit(Collider&) {
    if (!PlayerScript::isFall) allowTeleport = true;
}

}  // namespace tumble
