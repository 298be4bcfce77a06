#include "game/devices/ReflectorScript.h"

#include "game/devices/ColorController.h"
#include "game/level/GameController.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

#include <cmath>

namespace tumble {

void ReflectorScript::Start() { thisColorCon = gameObject().GetComponent<ColorController>(); }

float ReflectorScript::SnapHeading(float y) {
    // A heading read back from a rotation carries a few millionths of a
    // degree of noise; a heading that close to 45 degrees off an axis is
    // taken as the exact half, so that it snaps to the even quarter turn
    // rather than to whichever side the noise fell.
    double quarters = static_cast<double>(y) / 90.0;
    double half = std::floor(quarters) + 0.5;
    if (std::abs(quarters - half) < 1e-5) quarters = half;
    return 90.0f * static_cast<float>(RoundHalfEven(static_cast<float>(quarters)));
}

void ReflectorScript::OnTriggerEnter(Collider& other) {
    // 1.
    GameObject& bullet = other.gameObject();
    if (bullet.tag != "Bullet") return;
    Transform& b = bullet.transform();
    // 2. - 4.
    Vec3 d = b.forward();
    Vec3 n = transform().up() + transform().forward();
    Vec3 r = d - 2.0f * glm::dot(d, n) * n;
    // 5. Face the horizontal part of r, world up as the bullet's up.
    if (std::hypot(r.x, r.z) < 1e-4f) {
        engine().log.Log("bullet reflected straight up or down by " + gameObject().name + ": removed");
        engine().Destroy(bullet);
        return;
    }
    float heading = std::atan2(r.x, r.z) / kDegToRad;
    b.SetRotation(AngleAxis(heading, Vec3(0, 1, 0)));
    // 6.
    Vec3 e = b.eulerAngles();
    b.SetEulerAngles({e.x, SnapHeading(e.y), e.z});
    // 7. Onto the prism's cell line, keeping the bullet's height.
    Transform* root = transform().parent();
    Vec3 cell = GameController::RoundedPos(root ? root->position() : transform().position());
    b.SetPosition({cell.x, b.position().y, cell.z});
    // 8.
    if (thisColorCon && colorIndexThatDoesNotChangeBulletColor != thisColorCon->thisColorIndex)
        if (auto* carrier = bullet.GetComponent<ColorController>()) carrier->SetColor(thisColorCon->thisColorIndex);
}

}  // namespace tumble
