/*
 * Destroys an object tagged "Bullet" when its collider enters this one, ignoring other tags.
 */
#include "game/devices/BulletProof.h"

#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace tumble {

void BulletProof::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag == "Bullet") engine().Destroy(other.gameObject());
}

}  // namespace tumble
