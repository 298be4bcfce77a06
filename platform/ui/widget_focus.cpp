/*
 * Moves a focus mark between pressable widgets from step and press input, and acts on the widget
 * that holds it. Each Update narrows the placed widgets to candidates; if the focused one is not
 * among them, it may pick a replacement and ends there. Otherwise a step adjusts a slider or
 * drop-down or moves the focus, and a press activates. The focus, its last position and whether it
 * is shown carry over between calls, and the widget's own focused flag has to be kept in step with
 * focused_.
 */
#include "platform/ui/widget_focus.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace tumble {

namespace {

// Counts the scope object itself as inside. A null scope gives false, so a caller that means no
// limit must test for it first.
bool Within(const GameObject* o, const GameObject* scope) {
    for (; o; o = o->parentObject())
        if (o == scope) return true;
    return false;
}

bool Selectable(const Widget* w) {
    return w && w->enabled && w->interactable &&
           (dynamic_cast<const Button*>(w) || dynamic_cast<const Slider*>(w) || dynamic_cast<const Dropdown*>(w));
}

// What the pointer could press there: nothing drawn later covers its centre.
bool Reachable(const std::vector<PlacedWidget>& placed, const PlacedWidget& p) {
    const PlacedWidget* hit = RectLayout::HitTest(placed, p.rect.centre());
    // A hit on a descendant counts too, so a label that covers its own button does not make the
    // button unreachable.
    return hit && Within(hit->object, p.object);
}

Vec2 DirectionOf(FocusStep s) {
    switch (s) {
        // Up is +y because layout rectangles have their origin at the bottom.
        case FocusStep::Up: return {0, 1};
        case FocusStep::Down: return {0, -1};
        case FocusStep::Left: return {-1, 0};
        case FocusStep::Right: return {1, 0};
        default: return {0, 0};
    }
}

}  // namespace

void WidgetFocus::Update(Engine& engine, const GameObject* scope, FocusInput input) {
    RectLayout layout(engine.screenWidth, engine.screenHeight, engine.screenInsets);
    Update(layout.Place(engine), scope, input);
}

// The old flag is cleared before the new one is set, so focusing the same widget again leaves it
// marked. Null drops the focus but keeps shown_ and the last position.
void WidgetFocus::Focus(Widget* w, Vec2 centre) {
    if (Widget* old = focused_.Get()) old->focused = false;
    focused_ = w ? w->gameObject().RefTo(w) : Ref<Widget>();
    if (!w) return;
    w->focused = true;
    shown_ = true;
    hasLast_ = true;
    last_ = centre;
}

// Forgets the position, so the next pick is the first candidate in drawing order. shown_ stays, so
// a focus that was visible returns at the next Update without input.
void WidgetFocus::Rest() {
    Focus(nullptr, {});
    hasLast_ = false;
}

// After this the focus stays away until a step or press arrives.
void WidgetFocus::Clear() {
    Rest();
    shown_ = false;
}

void WidgetFocus::Update(const std::vector<PlacedWidget>& placed, const GameObject* scope, FocusInput input) {
    std::vector<const PlacedWidget*> candidates;
    for (const PlacedWidget& p : placed)
        if (Selectable(p.widget) && (!scope || Within(p.object, scope)) && Reachable(placed, p)) candidates.push_back(&p);

    const PlacedWidget* at = nullptr;
    for (const PlacedWidget* c : candidates)
        if (c->widget == focused_.Get()) at = c;
    if (!at) {
        if (Widget* old = focused_.Get()) old->focused = false;
        focused_ = {};
        if (candidates.empty() || !(shown_ || input.step != FocusStep::None || input.press)) return;
        const PlacedWidget* pick = candidates.front();
        // The nearest centre to the last position wins, so focus stays close by when its widget
        // disappears. Squared distances are enough for comparing.
        if (hasLast_) {
            float best = std::numeric_limits<float>::max();
            for (const PlacedWidget* c : candidates) {
                Vec2 d = c->rect.centre() - last_;
                float dist = d.x * d.x + d.y * d.y;
                if (dist < best) {
                    best = dist;
                    pick = c;
                }
            }
        }
        Focus(pick->widget, pick->rect.centre());
        // The input that brings the focus up is used up by that; it neither moves nor presses.
        return;
    }
    // Refreshed on each call, since the layout may have moved the widget.
    last_ = at->rect.centre();

    std::function<void()> fire;
    Widget* w = at->widget;
    auto* slider = dynamic_cast<Slider*>(w);
    auto* dropdown = dynamic_cast<Dropdown*>(w);
    bool sideways = input.step == FocusStep::Left || input.step == FocusStep::Right;
    int sign = input.step == FocusStep::Right ? 1 : -1;
    // Copied before a move below can change focused_, so the action still refers to the widget
    // this call began with.
    Ref<Widget> ref = focused_;
    if (sideways && slider) {
        // One step is a tenth of the range: in 0 to 1, a step right from 0.5 asks for 0.6.
        float v = slider->value + static_cast<float>(sign) * (slider->maxValue - slider->minValue) / 10;
        fire = [ref, v] {
            if (auto* s = dynamic_cast<Slider*>(ref.Get())) s->SetValue(v);
        };
    } else if (sideways && dropdown) {
        int v = dropdown->value + sign;
        fire = [ref, v] {
            if (auto* d = dynamic_cast<Dropdown*>(ref.Get())) d->SetValue(v);
        };
    } else if (input.step != FocusStep::None) {
        Vec2 dir = DirectionOf(input.step);
        Vec2 from = at->rect.centre();
        const PlacedWidget* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (const PlacedWidget* c : candidates) {
            Vec2 d = c->rect.centre() - from;
            float along = d.x * dir.x + d.y * dir.y;
            // Skips widgets behind or level with the current one; the half pixel absorbs rounding
            // within a row.
            if (c == at || along <= 0.5f) continue;
            // Sideways distance is the gap between the two widgets' spans
            // across the step, so a wide widget above a row of two leads
            // into the row rather than past it (the first of the row wins a tie).
            const bool vertical = dir.x == 0;
            float lo = vertical ? c->rect.min.x : c->rect.min.y, hi = vertical ? c->rect.max.x : c->rect.max.y;
            float atLo = vertical ? at->rect.min.x : at->rect.min.y, atHi = vertical ? at->rect.max.x : at->rect.max.y;
            float across = std::max({0.0f, lo - atHi, atLo - hi});
            // A widget 300 ahead in line scores 300; one 100 ahead but 150 to the side scores 400
            // and loses.
            float score = along + 2 * across;
            if (score < bestScore) {
                bestScore = score;
                best = c;
            }
        }
        if (best) Focus(best->widget, best->rect.centre());
    }
    // A sideways step that adjusts a value takes precedence over a press in the same input.
    if (input.press && !fire) {
        if (auto* b = dynamic_cast<Button*>(w)) {
            Ref<Button> r = b->gameObject().RefTo(b);
            fire = [r] {
                if (Button* x = r.Get()) x->Click();
            };
        } else if (dropdown && !dropdown->options.empty()) {
            // Wraps around: with 3 options, value 2 goes to 0. The test for empty options also
            // prevents a modulo by zero.
            int v = (dropdown->value + 1) % static_cast<int>(dropdown->options.size());
            fire = [ref, v] {
                if (auto* d = dynamic_cast<Dropdown*>(ref.Get())) d->SetValue(v);
            };
        }
    }
    // Runs last because a click may change or remove widgets, and the code above still reads them
    // through plain pointers. The actions hold Refs and look the widget up again.
    if (fire) fire();
}

}  // namespace tumble
