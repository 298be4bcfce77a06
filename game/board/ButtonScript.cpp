/*
 * Turns trigger contacts into path switches and tube launches. Start looks up the button's colour
 * carrier and the tube, which CheckCollider then uses for each entering collider: it filters by
 * tag and colour, switches the path and records a one-use press. OnTriggerExit acts only in hold
 * mode. path_OnRewind compares the recorded key with the player's move counter to free the button.
 */
#include "game/board/ButtonScript.h"

#include "game/board/PathMapTo3D.h"
#include "game/devices/ColorController.h"
#include "game/devices/TubeScript.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

#include <vector>

namespace tumble {

const MethodTable& ButtonScript::Methods() const {
    static const MethodTable t = MethodTableOf<ButtonScript>().Call("path_OnRewind", &ButtonScript::path_OnRewind);
    return t;
}

bool ButtonScript::IsToucher(const Collider& c) {
    const std::string& tag = c.gameObject().tag;
    return tag == "Player Collider" || tag == "Moveable Collider";
}

void ButtonScript::Start() {
    colorCon = gameObject().GetComponentInChildren<ColorController>();
    if (GameObject* t = launchTube.Get()) tube = t->GetComponent<TubeScript>();
}

void ButtonScript::OnTriggerEnter(Collider& other) { CheckCollider(other); }

void ButtonScript::CheckCollider(Collider& other) {
    if (PlayerScript::currentlyRewinding) return;
    // 1.
    if (isUsed) return;
    // 2.
    const std::string& tag = other.gameObject().tag;
    bool isPlayer = tag == "Player Collider";
    if (!isPlayer && tag != "Moveable Collider") return;
    // 3.
    int buttonColor = colorCon ? colorCon->thisColorIndex : -1;
    bool matches = !isColorSpecific;
    // Without a colour carrier for the player, the cube matches no colour-specific button.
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
                // The button keeps no on/off state of its own: it asks the path, so switches made
                // elsewhere or undone by a rewind count.
                case ButtonMode::toggle: want = !path->currentlyEnabled; break;
                case ButtonMode::activateOnly: want = true; break;
                case ButtonMode::deactivateOnly: want = false; break;
                case ButtonMode::hold: want = true; break;
            }
            path->SetPathActive(want, false, false);
        }
        // Fires on a match even when no path is set, and whichever way the path was switched.
        if (tube && launchTube) tube->StartCoroutine("Launch");
    }
    // 5. A wrong colour uses a one-use button up as well.
    if (isOneUse) {
        isUsed = true;
        usedAtKey = PlayerScript::changeKey;
    }
}

void ButtonScript::OnTriggerExit(Collider& other) {
    if (PlayerScript::currentlyRewinding || mode != ButtonMode::hold) return;
    PathMapTo3D* path = pathBlueprint.Get();
    if (!path || !IsToucher(other)) return;
    // Still held by another toucher (a block on the plate, the cube's other faces)?
    static thread_local std::vector<Collider*> hits;
    // No count of touchers is kept; each enabled trigger volume is queried afresh, and one
    // remaining toucher in any of them keeps the path on.
    for (Collider* mine : gameObject().GetComponents<Collider>()) {
        if (!mine->enabled || !mine->isTrigger) continue;
        engine().physics.OverlapBox(mine->WorldBounds(), hits);
        // The leaving collider may still overlap the box, so it is passed over, as are colliders
        // on the button's own object.
        for (Collider* c : hits)
            if (c != &other && IsToucher(*c) && &c->gameObject() != &gameObject()) return;
    }
    path->SetPathActive(false, false, false);
}

void ButtonScript::path_OnRewind() {
    // A button used under key 4 is freed when moveCount is 5; at 6 a later move is being undone
    // and it stays used.
    if (isUsed && usedAtKey == PlayerScript::moveCount - 1) isUsed = false;
}

}  // namespace tumble
