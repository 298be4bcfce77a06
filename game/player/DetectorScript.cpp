#include "game/player/DetectorScript.h"

#include "game/devices/ColorController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

namespace tumble {

namespace {

// The direction flag a detector of this name keeps, or null.
bool* FlagNamed(const std::string& name) {
    if (name == "Front") return &PlayerScript::allowForward;
    if (name == "Back") return &PlayerScript::allowBack;
    if (name == "Left") return &PlayerScript::allowLeft;
    if (name == "Right") return &PlayerScript::allowRight;
    return nullptr;
}

}  // namespace

void DetectorScript::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    // 1.1
    if (o.layer != kObstacleLayer) return;
    // 1.2
    if (o.tag != "Gate") {
        StartCoroutine(SetAllowDirection(gameObject().name, false), "SetAllowDirection");
        return;
    }
    // 1.3 A gate of the player's colour lets the cube through.
    const ColorController* gate = o.GetComponent<ColorController>();
    const ColorController* player = PlayerScript::playerColorCon;
    if (gate && player && gate->thisColorIndex == player->thisColorIndex) return;
    if (bool* flag = FlagNamed(gameObject().name)) *flag = false;
}

void DetectorScript::OnTriggerExit(Collider& other) {
    if (other.gameObject().layer != kObstacleLayer) return;
    StartCoroutine(SetAllowDirection(gameObject().name, true), "SetAllowDirection");
}

Task DetectorScript::SetAllowDirection(std::string name, bool on) {
    // 1.
    if (PlayerScript::currentlyRewinding) co_return;
    // 2.
    PlayerScript::restrictAllInput = true;
    // 3.
    co_await WaitUntil{[] { return PlayerScript::allowRotate; }};
    // 4. Opening always lands on a later frame than the roll's end.
    if (on) co_await WaitForSeconds{0.001f};
    // 5.
    PlayerScript::restrictAllInput = false;
    if (bool* flag = FlagNamed(name)) *flag = on;
}

void DetectorScript::SetFlagsFromOverlaps(GameObject& cube, const PhysicsWorld& physics) {
    PlayerScript::allowForward = PlayerScript::allowBack = PlayerScript::allowLeft = PlayerScript::allowRight = true;
    const ColorController* player = PlayerScript::playerColorCon;
    for (DetectorScript* d : cube.GetComponentsInChildren<DetectorScript>()) {
        bool* flag = FlagNamed(d->gameObject().name);
        Collider* own = d->gameObject().GetComponent<Collider>();
        if (!flag || !own) continue;
        for (Collider* other : physics.OverlapsOf(*own)) {
            const GameObject& o = other->gameObject();
            if (o.layer != kObstacleLayer) continue;
            const ColorController* gate = o.tag == "Gate" ? o.GetComponent<ColorController>() : nullptr;
            if (o.tag == "Gate" && gate && player && gate->thisColorIndex == player->thisColorIndex) continue;
            *flag = false;
        }
    }
}

}  // namespace tumble
