/*
 * Turns one frame's pointer state into widget events. Update finds what lies under the pointer,
 * settles enter and leave, takes a press, drags a slider, sets the button looks and finishes a
 * release, in that order because the later steps use what the earlier ones found. Widget state
 * such as `hovered` and `expanded` changes at once, while handler calls wait in a list until the
 * end. The hovered buttons, the pressed widget and the open list are kept between frames as Refs,
 * since their objects may be gone by the next one.
 */
#include "platform/ui/widget_pointer.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <functional>

namespace tumble {

namespace {

template <class T>
Ref<T> RefOf(T* c) {
    return c ? c->gameObject().RefTo(c) : Ref<T>();
}

// Text and images fail the casts, so a press on a button's label passes up to the button. A
// switched-off button is skipped in the same way.
bool Selectable(Widget* w) {
    return w && w->enabled && w->interactable &&
           (dynamic_cast<Button*>(w) || dynamic_cast<Slider*>(w) || dynamic_cast<Dropdown*>(w));
}

// The rectangle this frame's layout gave `w`, if it is placed.
const PlacedWidget* Find(const std::vector<PlacedWidget>& placed, const Widget* w) {
    for (const PlacedWidget& p : placed)
        if (p.widget == w) return &p;
    return nullptr;
}

}  // namespace

void WidgetPointer::Update(Engine& engine, const InputState& input) {
    RectLayout layout(engine.screenWidth, engine.screenHeight, engine.screenInsets);
    std::vector<PlacedWidget> placed = layout.Place(engine);
    Update(layout, placed, input);
}

void WidgetPointer::Update(const RectLayout& layout, const std::vector<PlacedWidget>& placed, const InputState& input) {
    const Vec2 p = input.pointer;
    // The release frame counts as touching too. Otherwise a finger lifted on a touch screen would
    // hit nothing and could not click.
    const bool touching = input.pointerDown || input.pointerHeld || input.pointerUp;
    const bool present = (hoverWithoutPress_ || touching) && layout.screen().Contains(p);

    // Handlers run after every decision of the frame is made: a handler may
    // hide, show or create widgets, which this frame's layout knows nothing of.
    std::vector<std::function<void()>> fire;

    // An open drop-down's rows lie over everything.
    Dropdown* open = open_.Get();
    const PlacedWidget* openPlaced = open ? Find(placed, open) : nullptr;
    // After this a non-null `open` means `openPlaced` is non-null as well, which the row lookup
    // relies on.
    if (open && !openPlaced) {
        open->expanded = false;  // hidden while open
        open = nullptr;
    }
    int row = -1;
    if (open && present) row = layout.DropdownItemAt(openPlaced->rect, static_cast<int>(open->options.size()), p);

    // Over a row the ordinary hit test is skipped, so a widget beneath the list gets neither hover
    // nor press.
    const PlacedWidget* hit = present && row < 0 ? RectLayout::HitTest(placed, p) : nullptr;
    overWidget_ = hit != nullptr || row >= 0;

    // The hit object and its ancestors: everything the pointer is over.
    std::vector<GameObject*> chain;
    // Nearest object first, an order the press search below needs. Without a hit the chain is
    // empty and overObject is false for every object.
    for (GameObject* o = hit ? hit->object : nullptr; o; o = o->parentObject()) chain.push_back(o);
    auto overObject = [&](const GameObject& o) { return std::find(chain.begin(), chain.end(), &o) != chain.end(); };

    // ---- enter and leave
    std::vector<Button*> nowHovered;
    // Only `enabled` is asked here, so a button that is not interactable still gets enter and
    // leave.
    for (GameObject* o : chain)
        for (Button* b : o->GetComponents<Button>())
            if (b->enabled) nowHovered.push_back(b);
    for (const Ref<Button>& r : hovered_) {
        Button* b = r.Get();
        if (!b || std::find(nowHovered.begin(), nowHovered.end(), b) != nowHovered.end()) continue;
        b->hovered = false;
        // Captures the Ref and not the pointer, because a handler run earlier in the list may
        // destroy the button.
        fire.push_back([r] {
            if (Button* x = r.Get()) x->onPointerExit.Fire();
        });
    }
    for (Button* b : nowHovered) {
        bool was = std::any_of(hovered_.begin(), hovered_.end(), [b](const Ref<Button>& r) { return r.Get() == b; });
        b->hovered = true;
        if (was) continue;
        Ref<Button> r = RefOf(b);
        fire.push_back([r] {
            if (Button* x = r.Get()) x->onPointerEnter.Fire();
        });
    }
    hovered_.clear();
    for (Button* b : nowHovered) hovered_.push_back(RefOf(b));

    // ---- press
    if (input.pointerDown && present) {
        pressed_ = {};
        pressedRow_ = -1;
        pressSwallowed_ = false;
        // A press on a row is only noted; the release decides. A press on the drop-down's own
        // object is not swallowed, so its release can toggle the list shut.
        if (open && row >= 0) {
            pressedRow_ = row;
        } else if (open && !overObject(open->gameObject())) {
            // A press beside an open list only closes it.
            open->expanded = false;
            open = nullptr;
            open_ = {};
            pressSwallowed_ = true;
        }
        if (!pressSwallowed_ && pressedRow_ < 0)
            for (GameObject* o : chain) {
                Widget* target = nullptr;
                for (Widget* w : o->GetComponents<Widget>())
                    if (Selectable(w)) {
                        target = w;
                        break;
                    }
                if (target) {
                    pressed_ = RefOf(target);
                    break;
                }
            }
    }

    Widget* pressed = pressed_.Get();
    // ---- slider drag, from the press to the release
    if (auto* slider = dynamic_cast<Slider*>(pressed); slider && (input.pointerHeld || input.pointerDown || input.pointerUp)) {
        if (const PlacedWidget* sp = Find(placed, slider)) {
            float v = RectLayout::SliderValueAt(sp->rect, *slider, p.x);
            Ref<Slider> r = RefOf(slider);
            fire.push_back([r, v] {
                if (Slider* s = r.Get()) s->SetValue(v);
            });
        }
    }

    // ---- look of buttons
    for (const PlacedWidget& pw : placed)
        if (auto* b = dynamic_cast<Button*>(pw.widget))
            b->pressed = b == pressed && input.pointerHeld && !input.pointerUp && overObject(b->gameObject());

    // ---- release
    if (input.pointerUp) {
        // Press and release must meet on the same row: down on row 2 and up on row 3 picks nothing
        // and leaves the list open.
        if (open && pressedRow_ >= 0 && row == pressedRow_) {
            Ref<Dropdown> r = open_;
            int pick = row;
            open->expanded = false;
            open_ = {};
            fire.push_back([r, pick] {
                if (Dropdown* d = r.Get()) d->SetValue(pick);
            });
        } else if (auto* b = dynamic_cast<Button*>(pressed); b && overObject(b->gameObject())) {
            b->pressed = false;
            Ref<Button> r = RefOf(b);
            fire.push_back([r] {
                if (Button* x = r.Get()) x->Click();
            });
        } else if (auto* d = dynamic_cast<Dropdown*>(pressed); d && overObject(d->gameObject())) {
            d->expanded = !d->expanded;
            open_ = d->expanded ? RefOf(d) : Ref<Dropdown>();
        }
        pressed_ = {};
        pressedRow_ = -1;
        pressSwallowed_ = false;
    }

    // Runs in queue order: leaves, enters, slider, then click or pick. The raw widget pointers
    // gathered above must not be used after this, as a handler may destroy what they point to.
    for (auto& f : fire) f();
}

}  // namespace tumble
