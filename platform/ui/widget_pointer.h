#pragma once
// Pointer events for widgets, read once per frame from the input state's
// pointer (the mouse, or the first touch):
//   - enter / leave: a button is entered when the pointer comes over it or
//     over one of its descendants, and left when it goes away; leaves are
//     sent before enters, each once;
//   - click: a button is clicked when the pointer goes down and comes up
//     over it (interactable buttons only);
//   - sliders follow the pointer from the press until the release;
//   - a drop-down opens on a click; a click on one of its rows picks that
//     option, a click anywhere else closes it and goes no further.
// A press is taken by the topmost widget under the pointer and handed up to
// the nearest ancestor that is a button, slider or drop-down. Panels thus
// shield what is drawn below them. None of this hides touches from the
// game: the input state is left as it is.

#include "platform/input/input.h"
#include "platform/scene/ref.h"
#include "platform/ui/layout.h"

#include <vector>

namespace tumble {

class Button;
class Dropdown;
class Engine;
class Widget;

class WidgetPointer {
public:
    // With a mouse the pointer hovers while no button is down; on a touch
    // screen it is there only while a finger is.
    explicit WidgetPointer(bool hoverWithoutPress = true) : hoverWithoutPress_(hoverWithoutPress) {}

    void Update(Engine& engine, const InputState& input);
    // The same against a given layout (tests build their own).
    void Update(const RectLayout& layout, const std::vector<PlacedWidget>& placed, const InputState& input);

    // True while the pointer is over a widget that takes hits.
    bool overWidget() const { return overWidget_; }

private:
    bool hoverWithoutPress_;
    bool overWidget_ = false;
    std::vector<Ref<Button>> hovered_;
    Ref<Widget> pressed_;  // the button, slider or drop-down that took the press
    Ref<Dropdown> open_;
    int pressedRow_ = -1;
    bool pressSwallowed_ = false;
};

}  // namespace tumble
