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
// many touches one roll onto the button gives. The cube's and blocks' side
// colliders are slabs at their faces: the templates of the other modes
// cover the whole cell (every slab touches on arrival, none leaves before
// departure), while the toggle template's trigger lies within the slab on
// its -x face, so each visit is one switch from the other three sides. A
// level turns a toggle button so that its -x side faces a cell nothing
// rolls from or to: from there a visit switches twice, or not at all.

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

    // For a save and its load: whether a one-use button has been used.
    bool used() const { return isUsed; }
    void SetUsed(bool used) { isUsed = used; }
};

}  // namespace tumble
