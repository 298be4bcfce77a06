#include "game/board/CollapseScript.h"

#include "game/level/AddToAllowedLocations.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

namespace tumble {

const MethodTable& CollapseScript::Methods() const {
    static const MethodTable t = MethodTableOf<CollapseScript>().Call("path_OnRewind", &CollapseScript::path_OnRewind);
    return t;
}

void CollapseScript::Start() {
    // 1.
    rbody = gameObject().GetComponent<RigidBody>();
    if (rbody) {
        rbody->useGravity = false;
        rbody->isKinematic = true;
    }
    // 2.
    GameObject* controller = engine().FindWithTag("GameController");
    game = controller ? controller->GetComponent<GameController>() : nullptr;
    // 3.
    allowed = gameObject().GetComponent<AddToAllowedLocations>();
    // 4.
    originalPos = transform().position();
    if (GameObject* p = engine().FindWithTag("Player")) play = p->GetComponentInChildren<PlayerScript>();
}

Vec3 CollapseScript::CellKey() const {
    // Rounded first, then offset (the registration offsets first; with a
    // whole-number offset both give the same key).
    return GameController::RoundedPos(transform().position()) + Vec3(0, allowed ? allowed->yOffset : 0.0f, 0);
}

bool CollapseScript::Fallen() const { return rbody && !rbody->isKinematic; }

void CollapseScript::OnTriggerExit(Collider& other) {
    // 1. Only the roll off this tile: a forward roll that began on the cell above it.
    if (other.gameObject().tag != "Player Collider" || PlayerScript::currentlyRewinding || Fallen()) return;
    if (!play || !play->rolling || play->rollIsRewind) return;
    if (play->moveStart != CellKey() + Vec3(0, 1, 0)) return;
    // 2.
    if (game) game->allowedLocations[CellKey()] = false;
    // 3.
    if (rbody) {
        rbody->useGravity = true;
        rbody->isKinematic = false;
    }
    // 4.
    moveWhenFell = PlayerScript::changeKey;
}

void CollapseScript::path_OnRewind() {
    // 1. Runs before the player's rewind roll starts, so the cell holds the
    //    cube again by the time it rolls back onto it.
    if (!Fallen() || PlayerScript::moveCount != moveWhenFell + 1) return;
    // 2.
    transform().SetPosition(originalPos);
    if (rbody) {
        rbody->useGravity = false;
        rbody->isKinematic = true;
        rbody->velocity = {0, 0, 0};
    }
    // 3.
    if (game) game->allowedLocations[CellKey()] = true;
}

void CollapseScript::Restore(bool fallen, int32_t moveOfLastCollapse, const Vec3* fallingAt, Vec3 fallVelocity) {
    moveWhenFell = moveOfLastCollapse;
    // A tile that is down stays where it has fallen to; one that goes down
    // now drops from its place, as a collapse would.
    if (fallen && fallingAt)
        transform().SetPosition(*fallingAt);
    else if (!fallen || !Fallen())
        transform().SetPosition(originalPos);
    if (rbody) {
        const bool wasDown = Fallen();
        rbody->useGravity = fallen;
        rbody->isKinematic = !fallen;
        if (!fallen || fallingAt || !wasDown) rbody->velocity = fallen && fallingAt ? fallVelocity : Vec3(0, 0, 0);
    }
    if (game) game->allowedLocations[HomeKey()] = !fallen;
}

Vec3 CollapseScript::FallVelocity() const { return rbody ? rbody->velocity : Vec3(0, 0, 0); }

Vec3 CollapseScript::HomeKey() const {
    return GameController::RoundedPos(originalPos) + Vec3(0, allowed ? allowed->yOffset : 0.0f, 0);
}

}  // namespace tumble
