/*
 * Ties type and field names to the C++ classes and members through one ComponentRegistry.
 */
#include "game/devices/BulletProof.h"
#include "game/devices/BulletScript.h"
#include "game/devices/BulletSpawnerScript.h"
#include "game/devices/MatchCarrierColour.h"
#include "game/devices/PaintScript.h"
#include "game/devices/ReflectorScript.h"
#include "game/devices/TeleportScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

// Teleporters, paint pads, bullets and reflectors.
void RegisterColourDeviceTypes(ComponentRegistry& r) {
    // A registered allowTeleport lasts only until the cube stands still, when DeriveArming works
    // it out afresh.
    r.Add<TeleportScript>("TeleportScript")
        .Field("targetTeleport", &TeleportScript::targetTeleport)
        .Field("allowTeleport", &TeleportScript::allowTeleport);
    r.Add<PaintScript>("PaintScript");
    r.Add<MatchCarrierColour>("MatchCarrierColour");
    // The time of the last shot is no field here; it goes through SecondsSinceLastShot and
    // Rephase.
    r.Add<BulletSpawnerScript>("BulletSpawnerScript")
        .Field("bulletTemplate", &BulletSpawnerScript::bulletTemplate)
        .Field("bulletsPerSecond", &BulletSpawnerScript::bulletsPerSecond)
        .Field("colorToFireIndex", &BulletSpawnerScript::colorToFireIndex);
    r.Add<BulletScript>("BulletScript").Field("speed", &BulletScript::speed);
    r.Add<BulletProof>("BulletProof");
    // Compared with the prism's palette index: at the default 0, a black prism leaves the bullet's
    // colour alone.
    r.Add<ReflectorScript>("ReflectorScript")
        .Field("colorIndexThatDoesNotChangeBulletColor", &ReflectorScript::colorIndexThatDoesNotChangeBulletColor);
}

}  // namespace tumble
