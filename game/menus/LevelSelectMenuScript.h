#pragma once
// The level-select screen: one page of level buttons at a time, copied from
// the page templates under the canvas, with previous and next buttons that
// are shown only where there is a page to turn to, and a home button. The
// screen opens on the first page every time it is entered. It also shows
// the total of stars and marks the next level to play.

#include "platform/scene/behaviour.h"
#include "platform/scene/template.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace tumble {

class LevelSelectMenuScript : public BehaviourOf<LevelSelectMenuScript> {
public:
    Ref<GameObject> canvas;

private:
    int levelSetIndex = 0;

public:
    std::vector<const Template*> levelSets;

private:
    Ref<GameObject> currentLevelSet;

public:
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    // Beside the rules: the stars earned over all levels, and a tint on the
    // card of the level to play next (the one Continue opens).
    Ref<Text> totalStarsText;

    void Start() override;
    // A sideways swipe across the screen turns the page: leftward to the
    // next, rightward to the previous.
    void Update() override;
    const MethodTable& Methods() const override;

    void OnPreviousButtonPress();
    void OnNextButtonPress();
    void HomeButton();

    // Turns page by page, as the player would, to the page with that index
    // (0 is the first); false with a reason when there is no such page.
    // Used by the command line's --page; the new page's buttons read the
    // store on the next frame.
    bool TurnToPage(int index, std::string& why);

    int shownLevelSet() const { return levelSetIndex; }
    GameObject* shownPage() const { return currentLevelSet.Get(); }

private:
    void LoadLevelSet(int setIndex);
    Vec2 swipeFrom_{0, 0};
    bool swiping_ = false;
    void CheckIfButtonsShouldBeActive();
};

}  // namespace tumble
