#include "game/menus/MenuNavigation.h"

#include "game/level/GameController.h"
#include "game/menus/LevelSelectMenuScript.h"
#include "game/menus/MenuScript.h"
#include "platform/scene/engine.h"

#include <functional>

namespace tumble {

namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

void ClickIfShown(const Ref<Button>& b) {
    if (b && b->gameObject().activeInHierarchy()) b->Click();
}

FocusStep StepOf(const InputState& in) {
    if (in.GetKeyDown(Key::PadUp) || in.GetKeyDown(Key::UpArrow)) return FocusStep::Up;
    if (in.GetKeyDown(Key::PadDown) || in.GetKeyDown(Key::DownArrow)) return FocusStep::Down;
    if (in.GetKeyDown(Key::PadLeft) || in.GetKeyDown(Key::LeftArrow)) return FocusStep::Left;
    if (in.GetKeyDown(Key::PadRight) || in.GetKeyDown(Key::RightArrow)) return FocusStep::Right;
    return FocusStep::None;
}

// The keys a level reads in play that the pad's buttons and the arrows also
// press; a level's panel takes them.
void TakePlayKeys(InputState& in) {
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::Z, Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow,
                  Key::Enter}) {
        in.down[static_cast<size_t>(k)] = false;
        in.held[static_cast<size_t>(k)] = false;
    }
    // The pad's camera turn comes as two fingers of its own.
    in.touches.clear();
}

}  // namespace

void MenuNavigation::Update() {
    Engine& e = engine();
    InputState& in = e.input;
    FocusInput step{StepOf(in), in.GetKeyDown(Key::PadA) || in.GetKeyDown(Key::Enter)};
    bool back = in.GetKeyDown(Key::PadB);

    const GameObject* scope = nullptr;
    std::function<void()> backOut;
    LevelSelectMenuScript* select = e.FindObjectOfType<LevelSelectMenuScript>();
    if (select) {
        back = back || in.GetKeyDown(Key::Escape);
        backOut = [select] { select->HomeButton(); };
        if (in.GetKeyDown(Key::PadLeftShoulder)) ClickIfShown(select->previousButton);
        else if (in.GetKeyDown(Key::PadRightShoulder)) ClickIfShown(select->nextButton);
    } else if (auto* menu = e.FindObjectOfType<MenuScript>()) {
        back = back || in.GetKeyDown(Key::Escape);
        if (Shown(menu->warningWindow)) {
            scope = menu->warningWindow.Get();
            backOut = [menu] { menu->OnNoButton(); };
        } else if (Shown(menu->popupMessageObject)) {
            scope = menu->popupMessageObject.Get();
            backOut = [menu] { menu->OnXButton(); };
        }
    } else if (auto* level = e.FindObjectOfType<GameController>()) {
        if (Shown(level->warningPanel)) {
            scope = level->warningPanel.Get();
            backOut = [level] { level->OnNoButton(); };
        } else if (Shown(level->completePanel)) {
            scope = level->completePanel.Get();
        } else if (Shown(level->pausePanel)) {
            scope = level->pausePanel.Get();
            backOut = [level] { level->ResumeButton(); };
        } else {
            focus_.Rest();
            return;
        }
        TakePlayKeys(in);
    } else {
        focus_.Rest();
        return;
    }

    if (back && backOut) {
        backOut();
        return;
    }
    Widget* before = focus_.focused();
    focus_.Update(e, scope, step);
    // On the level select, a step left or right with nowhere to go on the
    // page goes on to the page beside it; the focus then moves to the card
    // nearest where it was.
    if (select && before && focus_.focused() == before) {
        if (step.step == FocusStep::Left) ClickIfShown(select->previousButton);
        if (step.step == FocusStep::Right) ClickIfShown(select->nextButton);
    }
}

MenuNavigation& AddMenuNavigation(Engine& engine) {
    GameObject& o = engine.CreateObject("Menu Navigation");
    engine.DontDestroyOnLoad(o);
    return o.AddComponent<MenuNavigation>();
}

}  // namespace tumble
