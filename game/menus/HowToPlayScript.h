#pragma once
// Beside the how-to-play text: the controls of the device in hand (a touch
// screen, keys and a mouse, or a gamepad), chosen when How to play opens,
// with a tab for each device so the others are one tap away. The chosen
// tab is tinted and only its controls are shown.

#include "platform/input/input.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

namespace tumble {

class HowToPlayScript : public BehaviourOf<HowToPlayScript> {
public:
    Ref<Button> touchTab;
    Ref<Button> keysTab;
    Ref<Button> gamepadTab;
    Ref<GameObject> touchControls;
    Ref<GameObject> keysControls;
    Ref<GameObject> gamepadControls;
    Rgba chosenColor{0.78f, 0.88f, 1.0f, 1.0f};
    Rgba otherColor{1.0f, 1.0f, 1.0f, 0.94f};

    const MethodTable& Methods() const override;

    void ShowControlsFor(InputDevice device);
    void OnTouchTab() { ShowControlsFor(InputDevice::Touch); }
    void OnKeysTab() { ShowControlsFor(InputDevice::KeysAndMouse); }
    void OnGamepadTab() { ShowControlsFor(InputDevice::Gamepad); }

    InputDevice shown() const { return shown_; }

private:
    InputDevice shown_ = InputDevice::Touch;
};

}  // namespace tumble
