#pragma once
// Keeps its object at a fixed world orientation while a parent turns; the
// position still follows the parent. The player's side colliders sit on
// such an object so that "Front" stays on the +z side during a roll.

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace tumble {

class DoNotInheritParentRotation : public BehaviourOf<DoNotInheritParentRotation> {
public:
    void Update() override { transform().SetEulerAngles({0, 0, 0}); }
};

}  // namespace tumble
