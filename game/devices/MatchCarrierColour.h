#pragma once
// Paints its object's mesh in the palette colour of the nearest colour
// carrier above it (the goal's ring and its spinning marker take the
// goal's colour), every frame, so a carrier that changes colour is
// followed. The carrier's own symbol is not copied.

#include "platform/scene/behaviour.h"

namespace tumble {

class ColorController;
class MeshRenderer;

class MatchCarrierColour : public BehaviourOf<MatchCarrierColour> {
public:
    void Start() override;
    void LateUpdate() override;

private:
    ColorController* carrier_ = nullptr;
    MeshRenderer* rend_ = nullptr;
};

}  // namespace tumble
