/*
 * Turns the object's position into a rounded key that GameController::Supports can look up.
 */
#include "game/level/AddToAllowedLocations.h"

#include "game/level/GameController.h"
#include "platform/scene/engine.h"

namespace tumble {

void AddToAllowedLocations::Start() {
    GameObject* controller = engine().FindWithTag("GameController");
    game = controller ? controller->GetComponent<GameController>() : nullptr;
    if (!game) return;
    // With yOffset 1, an object at (2, 0, 3) registers (2, 1, 3).
    Vec3 key = GameController::RoundedPos(transform().position() + Vec3(0, yOffset, 0));
    game->allowedLocations.try_emplace(key, walkable);
}

}  // namespace tumble
