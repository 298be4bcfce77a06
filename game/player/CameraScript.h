#pragma once
// The camera rig: follows the cube with a per-frame smoothing factor and
// turns about the vertical at the speed input asks for. The rig is the
// cube's sibling, so the cube's quarter turns never turn the camera.

#include "platform/scene/behaviour.h"

namespace tumble {

class CameraScript : public BehaviourOf<CameraScript> {
public:
    Transform* playerTransform = nullptr;
    float speedY = 0;
    float smoothingDuration = 0.2f;
    float clampPanSpeed = 200;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace tumble
