#pragma once
// A teleporter pad. When the player cube rolls onto the pad (a forward roll
// whose destination is the pad's cell), the cube finishes its roll and is
// then put on the arrival marker (first child) of the partner pad, which is
// disarmed so the arrival does not send the cube on. One check per roll,
// and it acts only within that roll's move: a later contact of the same
// roll, a roll that starts on the pad, a rewind roll or a fall sends
// nothing. Whenever the cube stands still, a pad is armed unless the cube
// stands on it. The jump is written to the player's teleportHistory
// under the move count the move produces, so a rewind of that move starts
// from this pad. Blocks are never sent. A pad without a first child, or
// whose partner lacks a TeleportScript or a first child, does nothing.

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

#include "platform/core/math.h"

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
    // After the frame's tasks, so that the frame a launch or a roll ends in
    // already shows the arming the level at rest has.
    void LateUpdate() override;
    // Armed unless the cube stands on the pad; only while the cube stands still.
    void DeriveArming();
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // A Teleport task of this pad is still waiting (the level is not at rest).
    bool IsTeleporting() const;

private:
    Task Teleport();
    // The roll this pad last started a check for.
    uint32_t checkedRoll_ = 0;
    bool checkedAny_ = false;
    // The cell the cube stands on when it stands on this pad.
    Vec3 PadCell() const;
};

}  // namespace tumble
