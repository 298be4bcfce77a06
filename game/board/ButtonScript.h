#pragma once
// A floor button: the player cube or a block touching it switches its path
// by its mode, and fires its launch tube unless the player is rewinding.
// A colour-specific button counts only touchers of its own colour; a
// one-use button takes the first touch of the cube or a block, matching or
// not, and ignores the rest. Any collider leaving a hold button turns its
// path off. Switches made while the player rewinds or has just fallen are
// not recorded in the path's history.
//
// Each touch that passes the checks acts, so the trigger volume decides how
// many touches one roll onto the button gives (see the button templates).

#include "game/board/ButtonMode.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"

namespace tumble {

class ColorController;
class PathMapTo3D;
class TubeScript;

class ButtonScript : public BehaviourOf<ButtonScript> {
public:
    Ref<PathMapTo3D> pathBlueprint;
    bool isOneUse = false;
    ButtonMode mode = ButtonMode::toggle;
    bool isColorSpecific = false;

private:
    bool isUsed = false;

public:
    Ref<GameObject> launchTube;

private:
    TubeScript* tube = nullptr;
    ColorController* colorCon = nullptr;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void CheckCollider(Collider& other);
};

}  // namespace tumble
