#pragma once
// A focus for widgets without a pointer: a gamepad's d-pad or the arrow
// keys move it between the widgets the pointer could reach, and a press
// works the focused one. Read once per frame, like the pointer:
//   - the widgets it visits are the enabled, interactable buttons, sliders
//     and drop-downs at or under a given object (or anywhere), placed this
//     frame, whose centre is not covered by a widget drawn after them that
//     takes hits (so a popup over a menu keeps the focus inside itself);
//   - the focus first shows at the first step or press (which does nothing
//     else), on the first of them in drawing order; once shown, when the
//     focused one can no longer be reached (hidden, covered, gone with its
//     scene or page), it moves at once to the one nearest where it was;
//   - a step goes to the nearest widget whose centre lies that way, distance
//     across the step counting twice; none that way: it stays. Left and
//     right on a slider change its value by a tenth of its range, on a
//     drop-down pick the option before or after;
//   - a press clicks a button and picks a drop-down's next option, round.
// The focused widget has `focused` set; handlers run after the frame's
// decisions, as the pointer's do.

#include "platform/scene/ref.h"
#include "platform/ui/layout.h"

#include <vector>

namespace tumble {

class Engine;
class GameObject;
class Widget;

enum class FocusStep { None, Up, Down, Left, Right };

struct FocusInput {
    FocusStep step = FocusStep::None;
    bool press = false;
};

class WidgetFocus {
public:
    // `scope` null: every widget of the scenes.
    void Update(Engine& engine, const GameObject* scope, FocusInput input);
    void Update(const std::vector<PlacedWidget>& placed, const GameObject* scope, FocusInput input);
    // Nothing to visit for now (no menu on screen): drops the focus and its
    // look; if it was shown it shows again, on the first widget, at the
    // next Update that has any.
    void Rest();
    // Drops the focus and forgets it was shown.
    void Clear();

    Widget* focused() const { return focused_.Get(); }

private:
    void Focus(Widget* w, Vec2 centre);

    Ref<Widget> focused_;
    bool shown_ = false;
    bool hasLast_ = false;
    Vec2 last_{0, 0};  // the focused widget's centre when last placed
};

}  // namespace tumble
