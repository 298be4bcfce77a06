#pragma once
// The reflector on the body of a prism block. A bullet entering the body is
// mirrored in the prism's plane (normal: the body's up plus its forward
// vector, not normalised), turned to the horizontal part of the result,
// snapped to the nearest board axis (an exact 45 degrees goes to the even
// quarter turn), moved onto the line through the prism's cell centre at
// its own height, and given the prism's colour unless the prism's colour is
// colorIndexThatDoesNotChangeBulletColor. A bullet mirrored straight up or
// down has no heading left on the board: it is removed, with a log line.

#include "platform/scene/behaviour.h"

namespace tumble {

class ColorController;

class ReflectorScript : public BehaviourOf<ReflectorScript> {
public:
    int colorIndexThatDoesNotChangeBulletColor = 0;

private:
    ColorController* thisColorCon = nullptr;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // The heading snap: y (degrees, in [0, 360)) to 90 times y / 90 rounded,
    // halves to even; 45 gives 0, 135 and 225 give 180, 315 gives 360.
    static float SnapHeading(float y);
};

}  // namespace tumble
