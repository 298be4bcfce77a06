#include "game/player/DetectorScript.h"

#include "game/devices/ColorController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

#include <vector>

namespace tumble {

namespace {

// The direction flag a detector of this name keeps, or null.
bool* FlagNamed(const std::string& name) {
    if (name == "Front") return &PlayerScript::allowForward;
    if (name == "Back") return &PlayerScript::allowBack;
    if (name == "Left") return &PlayerScript::allowLeft;
    if (name == "Right") return &PlayerScript::allowRight;
    return nullptr;
}

// A gate lets a cube of its own colour through.
bool GateOpenToPlayer(const GameObject& gate) {
    const ColorController* g = gate.GetComponent<ColorController>();
    const ColorController* player = PlayerScript::playerColorCon;
    return g && player && g->thisColorIndex == player->thisColorIndex;
}

}  // namespace

void DetectorScript::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.layer != kObstacleLayer || o.tag != "Gate" || GateOpenToPlayer(o)) return;
    if (bool* flag = FlagNamed(gameObject().name)) *flag = false;
    if (auto* player = gameObject().GetComponentInParent<PlayerScript>()) player->flagsStale = true;
}

bool DetectorScript::Blocked() {
    static thread_local std::vector<Collider*> hits;
    // The volume as it lies at rest, in the board's orientation: the holder
    // that keeps it upright is turned back only in its own per-frame step,
    // so at the end of a roll the cube's last quarter turn may still be on it.
    const Vec3 at = transform().position();
    // Switched off or not (the cube's colliders are off after an undone fall),
    // the volume says what lies in the next cell.
    for (BoxCollider* mine : gameObject().GetComponents<BoxCollider>()) {
        const Vec3 half = mine->size * 0.5f;
        engine().physics.OverlapBox({at + mine->center - half, at + mine->center + half}, kObstacleLayer, hits);
        for (Collider* c : hits) {
            const GameObject& o = c->gameObject();
            if (&o == &gameObject()) continue;
            if (o.tag != "Gate" || !GateOpenToPlayer(o)) return true;
        }
    }
    return false;
}

void DetectorScript::DeriveFlag() {
    if (bool* flag = FlagNamed(gameObject().name)) *flag = !Blocked();
}

void DetectorScript::SetFlagsFromOverlaps(GameObject& cube, const PhysicsWorld&) {
    // What each detector sees as the objects stand now; a side without one is open.
    PlayerScript::allowForward = PlayerScript::allowBack = PlayerScript::allowLeft = PlayerScript::allowRight = true;
    for (DetectorScript* d : cube.GetComponentsInChildren<DetectorScript>()) d->DeriveFlag();
}

}  // namespace tumble
