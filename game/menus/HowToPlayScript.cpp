/*
 * Switches the help between input devices and pages through its text. ShowControlsFor tints one
 * tab and activates its controls, while ShowSections cuts a text into sections_ and hands over to
 * ShowSection, which fills the text, picture, label and buttons. Previous and Next go through
 * ShowSection as well, so its range check is the single guard for paging.
 */
#include "game/menus/HowToPlayScript.h"

#include "platform/scene/game_object.h"

#include <sstream>

namespace tumble {

const MethodTable& HowToPlayScript::Methods() const {
    static const MethodTable t = MethodTableOf<HowToPlayScript>()
                                     .Call("OnTouchTab", &HowToPlayScript::OnTouchTab)
                                     .Call("OnKeysTab", &HowToPlayScript::OnKeysTab)
                                     .Call("OnGamepadTab", &HowToPlayScript::OnGamepadTab)
                                     .Call("OnPreviousSection", &HowToPlayScript::OnPreviousSection)
                                     .Call("OnNextSection", &HowToPlayScript::OnNextSection);
    return t;
}

void HowToPlayScript::ShowControlsFor(InputDevice device) {
    shown_ = device;
    // The members are held by reference, so the loop below works on the real tabs and controls.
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

void HowToPlayScript::ShowSections(const std::string& text) {
    sections_.clear();
    std::istringstream in(text);
    std::string line, current;
    // Ends the section being collected. An empty one is dropped, so several blank lines in a row,
    // or blank lines at the start, make no empty pages.
    auto close = [&] {
        while (!current.empty() && current.back() == '\n') current.pop_back();
        if (!current.empty()) sections_.push_back(current);
        current.clear();
    };
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF ending in place; it is removed so that it
        // doesn't end up in the shown text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            close();
        else
            current += line + "\n";
    }
    // The last section usually has no blank line after it, so it is closed here. "A", "B", a blank
    // line and "C" give two sections, "A\nB" and "C".
    close();
    section_ = 0;
    ShowPages(!sections_.empty());
    ShowSection(0);
}

void HowToPlayScript::ShowSection(int index) {
    if (index < 0 || index >= static_cast<int>(sections_.size())) return;
    section_ = index;
    int count = static_cast<int>(sections_.size());
    if (pageText) pageText->text = sections_[static_cast<size_t>(index)];
    // Indexes start at 0 but pictures at 1: index 0 shows the picture ending in 1.
    if (picture) picture->texture = picturePrefix + std::to_string(index + 1);
    if (previousButton) previousButton->interactable = index > 0;
    if (nextButton) nextButton->interactable = index + 1 < count;
    if (pageLabel) pageLabel->text = std::to_string(index + 1) + " / " + std::to_string(count);
}

void HowToPlayScript::ShowPages(bool shown) {
    if (pages) pages->SetActive(shown);
}

}  // namespace tumble
