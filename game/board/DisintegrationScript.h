#pragma once
// A block's break-up: it fades out, drifts upward and spins to a random
// attitude when it leaves the board, when a rewind removes a block made in
// the move being undone, or when something named "Bottom" lands on it while
// landings are marked destructive. Recover gives the looks back. Nothing is
// destroyed. Sits on a direct child of the block's root, with its own
// trigger volume for the landing check.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

#include <vector>

namespace tumble {

class Collider;
class MeshRenderer;

class DisintegrationScript : public BehaviourOf<DisintegrationScript> {
public:
    bool destroyOnObstructedLanding = false;
    float disintegrationTime = 0;  // level data: the fade's time constant T, seconds
    bool doneDisintegrating = true;

private:
    std::vector<MeshRenderer*> renderers;
    std::vector<Collider*> colliders;

public:
    void Start() override;
    // The obstructed-landing check.
    void OnTriggerEnter(Collider& other) override;
    const MethodTable& Methods() const override;

    // 64 steps of T/64 seconds: every renderer's alpha falls by T/64 and the
    // block rises by T/64 per step; ends early in the step in which some
    // renderer fades out. Started by name ("Disintegrate").
    Task Disintegrate();
    // Stops every disintegration and restores colour, full opacity, the
    // body's rotation and the colliders. Does not move the block.
    void Recover(Vec3 rotation, int colorIndex);

private:
    Transform& Root();
    void SetCollidersEnabled(bool on);
};

}  // namespace tumble
