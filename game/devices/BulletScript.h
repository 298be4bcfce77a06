#pragma once
// A bullet: flies along its own forward axis at `speed` units per second
// of game time. It paints the goal block, the player cube, a plain block or
// a spike it enters with its own colour and is spent; touching anything on
// layer 9 spends it too. It is removed when found farther than
// OUTOFBOUNDSDISTANCE from the origin by the check made on its first frame
// and every 10 seconds after. A prism block's side colliders are not
// painted: the prism's reflector turns the bullet instead.

#include "platform/scene/behaviour.h"

namespace tumble {

class ColorController;

class BulletScript : public BehaviourOf<BulletScript> {
public:
    float speed = 0;

private:
    ColorController* colorCon = nullptr;
    float OUTOFBOUNDSDISTANCE = 30;

public:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    const MethodTable& Methods() const override;

private:
    void CheckIfOutOfBounds();
};

}  // namespace tumble
