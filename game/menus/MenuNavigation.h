#pragma once
// The menus with a gamepad (or the keys). One navigator for the run, kept in
// the scene that is never unloaded (AddMenuNavigation), so it serves every
// scene, a level started from the command line too. Each frame it picks
// what the focus walks (platform/ui/widget_focus.h) and what backing out is:
//   - main menu: its buttons; with the clear-progress warning shown, the
//     warning (back: No); with the popup shown, the popup (back: close);
//   - level select: its buttons (back: Home); the shoulders turn the page,
//     and so does a step left or right at the page's edge;
//   - a level: only while the restart warning (back: No), the completion
//     panel or the pause panel (back: Resume) is shown; otherwise the pad
//     plays and no focus is shown.
// Steps: the pad's pushes and the arrow keys; press: A and Enter; back: B,
// and Escape outside levels (in a level Escape pauses and resumes).
// While a level's panel has the focus, the keys the pad and the arrows also
// stand for in play (rolls, rewind, camera turn) are taken out of the
// frame's input, so they work the panel only. That needs the navigator to
// update before the level's objects: it is created before the first scene.

#include "platform/scene/behaviour.h"
#include "platform/ui/widget_focus.h"

namespace tumble {

class Engine;

class MenuNavigation : public BehaviourOf<MenuNavigation> {
public:
    void Update() override;

    const WidgetFocus& focus() const { return focus_; }

private:
    WidgetFocus focus_;
};

// Creates the run's navigator; call once, before the first scene loads.
MenuNavigation& AddMenuNavigation(Engine& engine);

}  // namespace tumble
