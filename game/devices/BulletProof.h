#pragma once
// Swallows bullets: a bullet that enters this object's collider is removed.
// Anything else passes.

#include "platform/scene/behaviour.h"

namespace tumble {

class BulletProof : public BehaviourOf<BulletProof> {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tumble
