#pragma once
// A block that the player cube, or another block, pushes one cell along the grid.

#include "platform/scene/behaviour.h"

namespace tumble {

class DisintegrationScript;
class ColorController;

class MoveableScript : public BehaviourOf<MoveableScript> {
public:
    DisintegrationScript* disintegration = nullptr;
    bool isFall = false;
    ColorController* colorCon = nullptr;
    bool stillMoving = false;
    int moveCountAtSpawnTime = -2;
    float speed = 4.0f;

    void Rewind(bool playerFell);
};

}  // namespace tumble
