/*
 * Wins the level on a trigger entry: Start looks up the parent's colour carrier and the level
 * controller, and OnTriggerEnter compares palette indexes before it calls Win.
 */
#include "game/devices/GoalBlockScript.h"

#include "game/devices/ColorController.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace tumble {

void GoalBlockScript::Start() {
    colorCon = nullptr;
    if (GameObject* parent = gameObject().parentObject()) colorCon = parent->GetComponent<ColorController>();
    GameObject* gc = engine().FindWithTag("GameController");
    game = gc ? gc->GetComponent<GameController>() : nullptr;
}

void GoalBlockScript::OnTriggerEnter(Collider& other) {
    // A goal with no parent or no controller object ignores every entry.
    if (!colorCon || !game || !PlayerScript::playerColorCon) return;
    if (other.gameObject().tag == "Center Collider" &&
        colorCon->thisColorIndex == PlayerScript::playerColorCon->thisColorIndex)
        game->Win();
}

}  // namespace tumble
