#pragma once
// The goal: the level is won when the player's centre collider enters this
// trigger while the player has the goal's colour. The goal's colour is the
// carrier on this object's parent (the goal block). Blocks and cubes of
// another colour pass over it like an ordinary cell.

#include "platform/scene/behaviour.h"

namespace tumble {

class ColorController;
class GameController;

class GoalBlockScript : public BehaviourOf<GoalBlockScript> {
private:
    ColorController* colorCon = nullptr;
    GameController* game = nullptr;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tumble
