#pragma once
// Beside the how-to-play text: the controls of the device in hand (a touch
// screen, keys and a mouse, or a gamepad), chosen when How to play opens,
// with a tab for each device so the others are one tap away. The chosen
// tab is tinted and only its controls are shown.
// The text itself is shown a section at a time (sections are parted by a
// blank line), each with its small picture <picturePrefix><n> (n from 1),
// Previous and Next between them; the picture shows the pale card while it
// is on its way.

#include "platform/input/input.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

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
    Ref<GameObject> pages;
    Ref<Text> pageText;
    Ref<RawImage> picture;
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    Ref<Text> pageLabel;
    std::string picturePrefix = "Textures/how-to-play-";

    const MethodTable& Methods() const override;

    void ShowControlsFor(InputDevice device);
    void OnTouchTab() { ShowControlsFor(InputDevice::Touch); }
    void OnKeysTab() { ShowControlsFor(InputDevice::KeysAndMouse); }
    void OnGamepadTab() { ShowControlsFor(InputDevice::Gamepad); }

    InputDevice shown() const { return shown_; }

    // Parts `text` into its sections and shows the first; an empty text
    // leaves no section and hides the pages.
    void ShowSections(const std::string& text);
    // Out-of-range indexes do nothing.
    void ShowSection(int index);
    void OnPreviousSection() { ShowSection(section_ - 1); }
    void OnNextSection() { ShowSection(section_ + 1); }
    // Shows or hides the pages with the controls (credits and settings share
    // the popup).
    void ShowPages(bool shown);

    const std::vector<std::string>& sections() const { return sections_; }
    int section() const { return section_; }

private:
    InputDevice shown_ = InputDevice::Touch;
    std::vector<std::string> sections_;
    int section_ = 0;
};

}  // namespace tumble
