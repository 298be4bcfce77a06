#pragma once
// Tints every mesh on its object and its active descendants with one colour
// when created, and again on each SetColor. Renderers on objects tagged
// "Star" keep their own colour.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace tumble {

class ApplyColorToChildren : public BehaviourOf<ApplyColorToChildren> {
public:
    Rgba color;

    void Awake() override;
    void SetColor(Rgba c);
};

}  // namespace tumble
