#pragma once
// Interface widgets as state. Each widget sits on a scene object and has a
// rectangle anchored to the screen: anchors are fractions of the screen
// (0,0 bottom-left, 1,1 top-right) and offsets are pixels of the reference
// screen (RectLayout scales them to the real one). Drawing and pointer
// hit-testing live in the window layer; headless runs keep the state only.
//
// Handlers are bound by name: `target` is an object, `method` the name of a
// behaviour operation on it (see MethodTable). Sliders pass their float
// value, drop-downs their int index.

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>
#include <vector>

namespace tumble {

class GameObject;

struct Handler {
    Ref<GameObject> target;
    std::string method;
    // Runs the handler; false if nothing answered to it.
    bool Fire() const;
    bool Fire(float value) const;
    bool Fire(int value) const;
};

class Widget : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50};
    Vec2 offsetMax{50, 50};
    bool interactable = true;
    bool raycastTarget = true;
    // Look state: the gamepad's or keys' focus is on it (WidgetFocus).
    bool focused = false;

    LayoutRole layoutRole() const override { return LayoutRole::Widget; }

protected:
    Widget() = default;
    Widget(const Widget&) = default;
};

class Text : public ComponentOf<Text, Widget> {
public:
    std::string text;
    float fontSize = 32;
    Rgba color{0, 0, 0, 1};
    // 0 left, 1 centre, 2 right
    int alignment = 1;
    // A rounded plate just behind the lines, so words over the board stay
    // readable; none while its alpha is 0.
    Rgba backdrop{0, 0, 0, 0};
};

class Image : public ComponentOf<Image, Widget> {
public:
    Rgba color{1, 1, 1, 1};
    std::string sprite;  // packaged texture, empty for a plain panel
};

class RawImage : public ComponentOf<RawImage, Widget> {
public:
    std::string texture;  // packaged texture path ("Textures/3") or a file
    Rgba color{1, 1, 1, 1};
};

class Button : public ComponentOf<Button, Widget> {
public:
    Handler onClick;
    Handler onPointerEnter;
    Handler onPointerExit;
    Rgba color{1, 1, 1, 1};
    // Look state, set by the window layer.
    bool hovered = false;
    bool pressed = false;
    // Presses the button as a click would (tests, scripted input).
    void Click() const;
};

class Slider : public ComponentOf<Slider, Widget> {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Handler onValueChanged;
    // Clamps to [minValue, maxValue]; fires the handler when the value changes.
    void SetValue(float v);
    // Sets the value without firing (the game restoring stored settings).
    void SetValueWithoutNotify(float v);
};

class Dropdown : public ComponentOf<Dropdown, Widget> {
public:
    std::vector<std::string> options;
    int value = 0;
    Handler onValueChanged;
    bool expanded = false;
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
};

}  // namespace tumble
