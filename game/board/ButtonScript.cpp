#include "game/board/ButtonScript.h"

#include "game/board/PathMapTo3D.h"
#include "game/devices/ColorController.h"
#include "game/devices/TubeScript.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace tumble {

void ButtonScript::Start() {
    colorCon = gameObject().GetComponentInChildren<ColorController>();
    if (GameObject* t = launchTube.Get()) tube = t->GetComponent<TubeScript>();
}

void ButtonScript::OnTriggerEnter(Collider& other) { CheckCollider(other); }

void ButtonScript::CheckCollider(Collider& other) {
    // 1.
    if (isUsed) return;
    // 2.
    const std::string& tag = other.gameObject().tag;
    bool isPlayer = tag == "Player Collider";
    if (!isPlayer && tag != "Moveable Collider") return;
    // 3.
    int buttonColor = colorCon ? colorCon->thisColorIndex : -1;
    bool matches = !isColorSpecific;
    if (!matches && isPlayer)
        matches = PlayerScript::playerColorCon && PlayerScript::playerColorCon->thisColorIndex == buttonColor;
    if (!matches && !isPlayer) {
        // The block's colour carrier is on the collider's parent or below it;
        // where the side colliders sit on a holder of their own below the
        // block body, the carrier is the holder's nearest ancestor's.
        GameObject* parent = other.gameObject().parentObject();
        ColorController* c = parent ? parent->GetComponentInChildren<ColorController>() : nullptr;
        if (!c && parent) c = parent->GetComponentInParent<ColorController>();
        matches = c && c->thisColorIndex == buttonColor;
    }
    // 4.
    if (matches) {
        if (PathMapTo3D* path = pathBlueprint.Get()) {
            bool want = true;
            switch (mode) {
                case ButtonMode::toggle: want = !path->currentlyEnabled; break;
                case ButtonMode::activateOnly: want = true; break;
                case ButtonMode::deactivateOnly: want = false; break;
                case ButtonMode::hold: want = true; break;
            }
            path->SetPathActive(want, PlayerScript::currentlyRewinding || PlayerScript::justFell, false);
        }
        if (tube && launchTube && !PlayerScript::currentlyRewinding) tube->StartCoroutine("Launch");
    }
    // 5. A wrong colour uses a one-use button up as well.
    if (isOneUse) isUsed = true;
}

void ButtonScript::OnTriggerExit(Collider&) {
    if (mode != ButtonMode::hold) return;
    if (PathMapTo3D* path = pathBlueprint.Get())
        path->SetPathActive(false, PlayerScript::currentlyRewinding || PlayerScript::justFell, false);
}

}  // namespace tumble
