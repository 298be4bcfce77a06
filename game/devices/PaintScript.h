#pragma once
// A paint pad: gives the palette index of its own colour carrier to the
// player cube, or to a block, whose side collider enters the pad. A falling
// cube or block keeps its colour; a cube that already has the pad's colour
// is left alone. The pad keeps no history: the painted objects' own move
// histories undo what it paints.

#include "platform/scene/behaviour.h"

namespace tumble {

class ColorController;

class PaintScript : public BehaviourOf<PaintScript> {
private:
    ColorController* colorCon = nullptr;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tumble
