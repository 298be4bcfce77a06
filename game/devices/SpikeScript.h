#pragma once
// A spike: knocks the player cube out of play (the player's own
// out-of-bounds fall, undone only by a rewind) when one of the cube's side
// colliders enters it while the cube has the spike's colour. Harmless to
// cubes of other colours and to blocks.

#include "platform/scene/behaviour.h"

namespace tumble {

class ColorController;
class PlayerScript;

class SpikeScript : public BehaviourOf<SpikeScript> {
private:
    PlayerScript* play = nullptr;
    ColorController* colorCon = nullptr;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tumble
