#pragma once
// A teleporter pad. When one of the player cube's side colliders rolls onto
// the pad, the cube finishes its roll and is then put on the arrival marker
// (first child) of the partner pad, which is disarmed so the arrival does
// not send the cube on. Any collider leaving a pad re-arms it, unless the
// player is falling. The jump is written to the player's teleportHistory
// under the move count the move produces, so a rewind of that move starts
// from this pad. Blocks are never sent. A pad without a first child, or
// whose partner lacks a TeleportScript or a first child, does nothing.

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace tumble {

class GameObject;
class PlayerScript;
class Transform;

class TeleportScript : public BehaviourOf<TeleportScript> {
private:
    Ref<Transform> playerTransform;
    Ref<PlayerScript> play;

public:
    Ref<GameObject> targetTeleport;

private:
    Ref<TeleportScript> targetScript;
    Ref<Transform> targetTransform;

public:
    bool allowTeleport = true;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // A Teleport task of this pad is still waiting (the level is not at rest).
    bool IsTeleporting() const;

private:
    Task Teleport();
};

}  // namespace tumble
