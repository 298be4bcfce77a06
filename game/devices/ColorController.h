#pragma once
// The colour carrier of every coloured object: an index into the one
// five-colour palette, shown through the renderer on the same object.
// Rules compare indexes, never colours. An index outside 0..4 changes
// nothing.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

#include <array>

namespace tumble {

class MeshRenderer;

class ColorController : public BehaviourOf<ColorController> {
public:
    MeshRenderer* rend = nullptr;
    static const std::array<Rgba, 5> colors;
    int thisColorIndex = 0;

    void Start() override;
    void SetColor(int newIndex);
};

}  // namespace tumble
