#include "game/menus/HowToPlayScript.h"

#include "platform/scene/game_object.h"

namespace tumble {

const MethodTable& HowToPlayScript::Methods() const {
    static const MethodTable t = MethodTableOf<HowToPlayScript>()
                                     .Call("OnTouchTab", &HowToPlayScript::OnTouchTab)
                                     .Call("OnKeysTab", &HowToPlayScript::OnKeysTab)
                                     .Call("OnGamepadTab", &HowToPlayScript::OnGamepadTab);
    return t;
}

void HowToPlayScript::ShowControlsFor(InputDevice device) {
    shown_ = device;
    struct Pane {
        InputDevice device;
        Ref<Button>& tab;
        Ref<GameObject>& controls;
    } panes[] = {{InputDevice::Touch, touchTab, touchControls},
                 {InputDevice::KeysAndMouse, keysTab, keysControls},
                 {InputDevice::Gamepad, gamepadTab, gamepadControls}};
    for (Pane& p : panes) {
        bool chosen = p.device == device;
        if (p.tab) p.tab->color = chosen ? chosenColor : otherColor;
        if (p.controls) p.controls->SetActive(chosen);
    }
}

}  // namespace tumble
