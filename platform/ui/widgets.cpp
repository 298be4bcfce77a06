/*
 * Changes widget values and calls the handlers bound to them. Each SetValue clamps through its
 * WithoutNotify twin and fires only if the stored value really changed, so setting a full slider
 * higher stays quiet.
 */
#include "platform/ui/widgets.h"

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <any>

namespace tumble {

namespace {
bool FireOn(const Handler& h, const std::any* arg) {
    GameObject* target = h.target.Get();
    if (!target || h.method.empty()) return false;
    bool any = false;
    // The call stands left of `||`, so every behaviour on the target is tried even after one has
    // answered.
    for (Behaviour* b : target->GetComponents<Behaviour>())
        any = (arg ? b->CallByName(h.method, *arg) : b->CallByName(h.method)) || any;
    return any;
}
}  // namespace

bool Handler::Fire() const { return FireOn(*this, nullptr); }
bool Handler::Fire(float value) const {
    std::any a = value;
    // A handler bound to a method without argument still runs.
    return FireOn(*this, &a) || FireOn(*this, nullptr);
}
bool Handler::Fire(int value) const {
    std::any a = value;
    return FireOn(*this, &a) || FireOn(*this, nullptr);
}

void Button::Click() const {
    if (interactable) onClick.Fire();
}

void Slider::SetValue(float v) {
    float old = value;
    SetValueWithoutNotify(v);
    if (value != old) onValueChanged.Fire(value);
}

// Sorting the bounds keeps std::clamp defined when minValue is above maxValue.
void Slider::SetValueWithoutNotify(float v) { value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

void Dropdown::SetValue(int v) {
    int old = value;
    SetValueWithoutNotify(v);
    if (value != old) onValueChanged.Fire(value);
}

void Dropdown::SetValueWithoutNotify(int v) {
    if (options.empty()) {
        value = 0;
        return;
    }
    // With three options, 7 becomes 2 and -1 becomes 0.
    value = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

}  // namespace tumble
