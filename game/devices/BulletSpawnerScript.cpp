#include "game/devices/BulletSpawnerScript.h"

#include "game/devices/ColorController.h"
#include "platform/scene/engine.h"

namespace tumble {

const MethodTable& BulletSpawnerScript::Methods() const {
    static const MethodTable t = MethodTableOf<BulletSpawnerScript>().Call("FireBullet", &BulletSpawnerScript::FireBullet);
    return t;
}

void BulletSpawnerScript::Start() {
    float period = bulletsPerSecond / 60.0f;
    if (!(period > 0.0f)) return;
    InvokeRepeating("FireBullet", 0.0f, period);
}

void BulletSpawnerScript::FireBullet() {
    if (!bulletTemplate) return;
    // 1.
    Vec3 position = transform().position() + transform().forward() * 0.6f;
    // 2.
    GameObject& bullet = engine().Instantiate(*bulletTemplate, position, transform().rotation());
    // 3. Before the bullet's first frame: the carrier looks its renderer up itself.
    if (auto* carrier = bullet.GetComponent<ColorController>()) carrier->SetColor(colorToFireIndex);
}

}  // namespace tumble
