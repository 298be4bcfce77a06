#pragma once
// A camera on an object: looks along the object's forward (+z) axis with
// the object's up. fieldOfView is vertical, in degrees; the aspect comes
// from the target (window or off-screen texture). The main camera is the
// first active camera marked isMain.

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace tumble {

class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 500.0f;
    bool isMain = true;
    Rgba skyTop{0.45f, 0.62f, 0.85f, 1};
    Rgba skyBottom{0.85f, 0.9f, 0.95f, 1};

    // View and projection for a target of the given aspect (width / height).
    Mat4 View() const;
    Mat4 Projection(float aspect) const;
};

}  // namespace tumble
