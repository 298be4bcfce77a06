#include "game/devices/PaintScript.h"

#include "game/board/MoveableScript.h"
#include "game/devices/ColorController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace tumble {

void PaintScript::Start() { colorCon = gameObject().GetComponent<ColorController>(); }

void PaintScript::OnTriggerEnter(Collider& other) {
    if (!colorCon) return;
    const int padIndex = colorCon->thisColorIndex;
    GameObject& entering = other.gameObject();
    // 1. The player cube.
    if (entering.tag == "Player Collider") {
        ColorController* player = PlayerScript::playerColorCon;
        if (PlayerScript::isFall || !player) return;
        // A rewind roll gives the cube the colour its history recorded. It
        // re-enables the cube's colliders where it stands, which the pad
        // under it would otherwise take for a new arrival and repaint.
        if (PlayerScript::currentlyRewinding) return;
        if (player->thisColorIndex == padIndex) return;
        player->SetColor(padIndex);
        return;
    }
    // 2. A block's side collider: the block hangs under the collider's parent.
    if (entering.tag == "Moveable Collider") {
        GameObject* parent = entering.parentObject();
        if (!parent) return;
        MoveableScript* block = parent->GetComponentInChildren<MoveableScript>();
        if (!block || block->isFall) return;
        if (ColorController* carrier = parent->GetComponentInChildren<ColorController>()) carrier->SetColor(padIndex);
    }
    // 3. Anything else: nothing.
}

}  // namespace tumble
