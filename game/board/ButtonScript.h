#pragma once
// A floor button: the player cube or a block touching it switches its path
// by its mode, and fires its launch tube unless the player is rewinding.
// A colour-specific button counts only touchers of its own colour; a
// one-use button takes the first touch of the cube or a block, matching or
// not, and ignores the rest. A hold button keeps its path on while the cube
// or a block still stands on it: a leave turns the path off only when no
// toucher is left in its volume (a block's untagged parts, or the cube
// lifting off a plate that a block still holds, release nothing).
//
// A button hears nothing while a rewind undoes a move: the roll and slides
// back press nothing and fire no tube, and the paths undo their own switch
// from their history. Every other switch is recorded under the move's key,
// also one made while the cube falls or lands. A one-use button's use is
// recorded the same way, and the rewind of that move makes it usable again.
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
    int32_t usedAtKey = 0;

public:
    Ref<GameObject> launchTube;

private:
    TubeScript* tube = nullptr;
    ColorController* colorCon = nullptr;

public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    const MethodTable& Methods() const override;

    void CheckCollider(Collider& other);
    // The rewind of the move that used a one-use button makes it usable again.
    void path_OnRewind();
    // For a save and its load: whether a one-use button has been used.
    bool used() const { return isUsed; }
    void SetUsed(bool used) { isUsed = used; }

private:
    // A collider of the cube or a block that counts as standing on the button.
    static bool IsToucher(const Collider& c);
};

}  // namespace tumble
