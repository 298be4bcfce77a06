#pragma once
// The level's heads-up display beside the rules, on the "UI" object: while
// any panel is up (pause, restart warning, save/load, completion, the
// solution question) a scrim lies under it and every control of the bars is
// inert; Rewind is inert with nothing to rewind (no move made, or the level
// won). The Solution control asks first, on the "Solution Panel": Yes
// watches the solution (AssistScript), No closes the question. While the
// question is up no key or touch moves the cube.

#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

#include <vector>

namespace tumble {

class GameController;

class HudScript : public BehaviourOf<HudScript> {
public:
    void Start() override;
    void LateUpdate() override;

    void SolutionButton();
    void OnSolutionYes();
    void OnSolutionNo();

    // True while any panel is shown.
    bool PanelUp() const;

    const MethodTable& Methods() const override;

private:
    void CloseQuestion();

    GameController* game_ = nullptr;
    GameObject* scrim_ = nullptr;
    GameObject* question_ = nullptr;
    std::vector<GameObject*> panels_;
    std::vector<Button*> controls_;
    Button* rewind_ = nullptr;
    bool restricted_ = false;  // the question set restrictAllInput, and puts it back
};

}  // namespace tumble
