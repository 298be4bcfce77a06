/*
 * Fires copies of a bullet template through a repeating call by name, and keeps the time of the
 * last shot so the rhythm can be read and resumed.
 */
#include "game/devices/BulletSpawnerScript.h"

#include "game/devices/ColorController.h"
#include "platform/scene/engine.h"

#include <algorithm>

namespace tumble {

const MethodTable& BulletSpawnerScript::Methods() const {
    static const MethodTable t = MethodTableOf<BulletSpawnerScript>().Call("FireBullet", &BulletSpawnerScript::FireBullet);
    return t;
}

// The field counts sixtieths of a second between shots: 90 gives 1.5 seconds. Zero, negative or
// NaN starts nothing.
void BulletSpawnerScript::Start() {
    float period = bulletsPerSecond / 60.0f;
    if (!(period > 0.0f)) return;
    InvokeRepeating("FireBullet", 0.0f, period);
}

float BulletSpawnerScript::SecondsSinceLastShot() const {
    if (lastShot_ < 0) return -1;
    return static_cast<float>(const_cast<BulletSpawnerScript*>(this)->engine().time.time - lastShot_);
}

// With a period of 1.5 and 0.5 seconds elapsed, the next shot comes in 1.0; an overdue one gets
// delay 0. Cancelling first keeps the old repeat from firing alongside.
void BulletSpawnerScript::Rephase(float secondsSinceLastShot) {
    float period = bulletsPerSecond / 60.0f;
    if (!(period > 0.0f) || secondsSinceLastShot < 0) return;
    CancelInvoke("FireBullet");
    InvokeRepeating("FireBullet", std::max(0.0f, period - secondsSinceLastShot), period);
    lastShot_ = engine().time.time - secondsSinceLastShot;
}

void BulletSpawnerScript::FireBullet() {
    lastShot_ = engine().time.time;
    if (!bulletTemplate) return;
    // 1.
    Vec3 position = transform().position() + transform().forward() * 0.6f;
    // 2.
    GameObject& bullet = engine().Instantiate(*bulletTemplate, position, transform().rotation());
    // 3. Before the bullet's first frame: the carrier looks its renderer up itself.
    if (auto* carrier = bullet.GetComponent<ColorController>()) carrier->SetColor(colorToFireIndex);
}

}  // namespace tumble
