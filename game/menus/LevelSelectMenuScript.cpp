/*
 * Runs the paged level select: it instantiates one page template at a time, turns pages by button,
 * swipe or request, and sums up the stars. levelSetIndex is the shared state; whatever changes it
 * must then call LoadLevelSet to swap the page and CheckIfButtonsShouldBeActive to update the
 * arrows. OnPreviousButtonPress and OnNextButtonPress do both, and swipes and TurnToPage go
 * through them.
 */
#include "game/menus/LevelSelectMenuScript.h"

#include "game/menus/LevelSelectionElementButtonScript.h"
#include "game/menus/MenuScript.h"
#include "platform/scene/engine.h"
#include "platform/storage/settings_store.h"

#include <algorithm>
#include <cmath>

namespace tumble {

const MethodTable& LevelSelectMenuScript::Methods() const {
    static const MethodTable t = MethodTableOf<LevelSelectMenuScript>()
                                     .Call("OnPreviousButtonPress", &LevelSelectMenuScript::OnPreviousButtonPress)
                                     .Call("OnNextButtonPress", &LevelSelectMenuScript::OnNextButtonPress)
                                     .Call("HomeButton", &LevelSelectMenuScript::HomeButton);
    return t;
}

void LevelSelectMenuScript::Start() {
    // The unlock key has to be written before the page is loaded, because LevelToContinue returns
    // 0 without it and no level would be picked out as next.
    SettingsStore& s = engine().settings();
    // 1. a fresh install may start the first level
    if (!s.HasKey("Highest Unlocked Scene")) s.SetInt("Highest Unlocked Scene", 2);
    // 2.
    CheckIfButtonsShouldBeActive();
    // 3. always the first page, whatever the progress
    LoadLevelSet(levelSetIndex);
    if (totalStarsText) {
        // Build scenes 0 and 1 are not levels, so level scenes start at index 2. With 12 scenes
        // there are 10 levels and the total reads "of 30".
        int levels = std::max(engine().sceneCountInBuildSettings() - 2, 0), stars = 0;
        // Each count is held to 0..3, so a stray stored value can't push the sum past the total
        // shown.
        for (int i = 2; i < levels + 2; ++i) stars += std::clamp(s.GetInt("Stars" + std::to_string(i)), 0, 3);
        totalStarsText->text = "\u2605 " + std::to_string(stars) + " of " + std::to_string(3 * levels);
    }
}

void LevelSelectMenuScript::Update() {
    const InputState& in = engine().input;
    // A swipe belongs to exactly one finger; a second one cancels it until a new touch begins.
    if (in.touchCount() != 1) {
        swiping_ = false;
        return;
    }
    Touch t = in.GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        swipeFrom_ = t.position;
        swiping_ = true;
    } else if (t.phase == TouchPhase::Ended && swiping_) {
        swiping_ = false;
        Vec2 d = t.position - swipeFrom_;
        // The finger must cross 18% of the screen width, which is 180 pixels on a screen 1000
        // wide.
        float enough = 0.18f * static_cast<float>(std::max(engine().screenWidth, 1));
        // The movement must also be at least twice as wide as it is high: 200 across and 110 down
        // is ignored, since 200 is less than 220.
        if (std::abs(d.x) < enough || std::abs(d.x) < 2 * std::abs(d.y)) return;
        int pages = static_cast<int>(levelSets.size());
        // The range is checked here because the button handlers change the index without checking
        // it.
        if (d.x < 0 && levelSetIndex + 1 < pages) OnNextButtonPress();
        if (d.x > 0 && levelSetIndex > 0) OnPreviousButtonPress();
    } else if (t.phase == TouchPhase::Canceled) {
        swiping_ = false;
    }
}

void LevelSelectMenuScript::CheckIfButtonsShouldBeActive() {
    int pages = static_cast<int>(levelSets.size());
    // Previous is hidden on page 0 and Next on the last page, which keeps the unchecked handlers
    // from stepping out of range.
    if (previousButton) previousButton->gameObject().SetActive(levelSetIndex != 0);
    if (nextButton) nextButton->gameObject().SetActive(levelSetIndex + 1 != pages);
}

void LevelSelectMenuScript::LoadLevelSet(int setIndex) {
    // The old page goes first and the reference is cleared, so an index without a template leaves
    // no page shown.
    if (currentLevelSet) engine().Destroy(*currentLevelSet);
    currentLevelSet = nullptr;
    if (setIndex < 0 || setIndex >= static_cast<int>(levelSets.size()) || !levelSets[static_cast<size_t>(setIndex)]) return;
    const Template& page = *levelSets[static_cast<size_t>(setIndex)];
    GameObject* parent = canvas.Get();
    GameObject& copy = engine().Instantiate(page, Vec3(0, 0, 0), Quat(1, 0, 0, 0), parent);
    // The page keeps the placement it has in its template, relative to the canvas.
    copy.transform().SetLocalPosition(page.root().transform().localPosition());
    copy.transform().SetLocalRotation(page.root().transform().localRotation());
    currentLevelSet = copy.SelfRef();
    // The same function chooses the level for the main menu's Continue button, so the tinted card
    // and that button agree.
    int next = LevelToContinue(engine().settings(), engine().sceneCountInBuildSettings());
    for (LevelSelectionElementButtonScript* b : copy.GetComponentsInChildren<LevelSelectionElementButtonScript>(true))
        if (b->sceneIndex == next)
            if (Button* button = b->gameObject().GetComponent<Button>()) button->color = {1.0f, 0.9f, 0.55f, 1.0f};
}

void LevelSelectMenuScript::OnPreviousButtonPress() {
    levelSetIndex -= 1;
    LoadLevelSet(levelSetIndex);
    CheckIfButtonsShouldBeActive();
}

void LevelSelectMenuScript::OnNextButtonPress() {
    levelSetIndex += 1;
    LoadLevelSet(levelSetIndex);
    CheckIfButtonsShouldBeActive();
}

void LevelSelectMenuScript::HomeButton() { engine().LoadScene(0); }

bool LevelSelectMenuScript::TurnToPage(int index, std::string& why) {
    int pages = static_cast<int>(levelSets.size());
    // Checking first guarantees that the loops below pass only through existing pages. With three
    // pages, index 3 fails with "the level select has 3 pages (0 to 2)".
    if (index < 0 || index >= pages) {
        why = "the level select has " + std::to_string(pages) + " page" + (pages == 1 ? "" : "s") + " (0 to " +
              std::to_string(pages - 1) + ")";
        return false;
    }
    while (levelSetIndex < index) OnNextButtonPress();
    while (levelSetIndex > index) OnPreviousButtonPress();
    return true;
}

}  // namespace tumble
