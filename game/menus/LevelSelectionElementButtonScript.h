#pragma once
// One level button of a level-select page: the level's preview picture, the
// stars earned there and, for a level not yet reached, a padlock over a
// tinted picture. The button's children: 0 any label, 1 the padlock, 2 the
// star images (every image at or below it, in hierarchy order). Locks and
// stars are read from the settings store each time the page is created.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

#include <vector>

namespace tumble {

class LevelSelectionElementButtonScript : public BehaviourOf<LevelSelectionElementButtonScript> {
public:
    int sceneIndex = 0;

private:
    Ref<RawImage> img;
    Ref<GameObject> padlockObject;
    int starCount = 0;
    bool isLocked = false;

public:
    Rgba lockColor{0.35f, 0.35f, 0.4f, 1};

private:
    std::vector<Ref<Image>> starImgs;

public:
    void Start() override;
    const MethodTable& Methods() const override;

    void OnPress();

    // What the button shows (tests, the state dump).
    bool locked() const { return isLocked; }
    int stars() const { return starCount; }

    // The colour of an earned star.
    static constexpr Rgba kStarYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

private:
    void LockLevel();
    void UpdateStarCount(int n);
};

}  // namespace tumble
