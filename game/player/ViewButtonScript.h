#pragma once
// The HUD's view control: its handler finds the level's camera framing
// (which lives in the player's copy, made at run time) and brings the whole
// board back into view.

#include "platform/scene/behaviour.h"

namespace tumble {

class ViewButtonScript : public BehaviourOf<ViewButtonScript> {
public:
    void WholeBoardButton();

    const MethodTable& Methods() const override;
};

}  // namespace tumble
