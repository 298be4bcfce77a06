/*
 * Turns the rig in Update and moves it toward the cube in LateUpdate, so the step uses where the
 * cube stands after the frame's updates.
 */
#include "game/player/CameraScript.h"

#include "platform/scene/engine.h"

#include <algorithm>

namespace tumble {

void CameraScript::Start() {
    if (GameObject* p = engine().FindWithTag("Player")) playerTransform = p->transform().GetChild(0);
}

void CameraScript::Update() {
    if (speedY == 0) return;
    speedY = std::clamp(speedY, -clampPanSpeed, clampPanSpeed);
    transform().Rotate({0, 1, 0}, speedY * engine().time.deltaTime);
}

void CameraScript::LateUpdate() {
    if (!playerTransform) return;
    Vec3 rig = transform().position();
    Vec3 cube = playerTransform->position();
    Vec3 d = cube - rig;
    if (glm::dot(d, d) < 1e-10f) return;
    // With 0.2 a gap of 1 shrinks to 0.8, then 0.64, per frame whatever its length.
    transform().SetPosition(rig + d * std::clamp(smoothingDuration, 0.0f, 1.0f));
}

}  // namespace tumble
