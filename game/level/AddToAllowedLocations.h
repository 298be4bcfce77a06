#pragma once
// Registers its object's cell in the walkable-cell map on its first frame.
// The first registration of a cell wins.

#include "platform/scene/behaviour.h"

namespace tumble {

class GameController;

class AddToAllowedLocations : public BehaviourOf<AddToAllowedLocations> {
public:
    float yOffset = 0;
    GameController* game = nullptr;
    bool walkable = false;

    void Start() override;
};

}  // namespace tumble
