#include "platform/render/camera.h"

#include "platform/scene/game_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tumble {

Mat4 Camera::View() const {
    const Transform& t = transform();
    Vec3 eye = t.position();
    // The world is x right, y up, z forward (into the screen): a left-handed view.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::Projection(float aspect) const {
    return glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

}  // namespace tumble
