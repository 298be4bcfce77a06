/*
 * Derives the state of the level's bars anew each frame from which panels are showing, so no panel
 * has to announce that it opened or closed. Start sorts the UI object's direct children into
 * panels, scrim and buttons, and LateUpdate works from those lists. The solution question is
 * itself one of the panels; while it is up it also holds the static input lock, which
 * CloseQuestion gives back.
 */
#include "game/level/HudScript.h"

#include "game/assist/AssistScript.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"
#include "platform/scene/method_table.h"

#include <string>

namespace tumble {

namespace {
// The size test keeps size() - 6 from wrapping below zero and turns down the bare suffix:
// "Solution Panel" has 14 characters and is compared from index 8.
bool IsPanel(const std::string& name) {
    return name.size() > 6 && name.compare(name.size() - 6, 6, " Panel") == 0;
}
}  // namespace

void HudScript::Start() {
    if (GameObject* o = engine().FindWithTag("GameController")) game_ = o->GetComponent<GameController>();
    for (GameObject* child : transform().children()) {
        if (child->name == "Scrim") scrim_ = child;
        else if (IsPanel(child->name)) panels_.push_back(child);
        if (child->name == "Solution Panel") question_ = child;
        // Only direct children are listed, so the buttons inside a panel are not switched off
        // while that panel is up.
        if (IsPanel(child->name) || child->name == "Scrim") continue;
        if (Button* b = child->GetComponent<Button>()) {
            controls_.push_back(b);
            if (child->name == "Rewind Button") rewind_ = b;
        }
    }
    if (question_) question_->SetActive(false);
    LateUpdate();
}

bool HudScript::PanelUp() const {
    for (GameObject* p : panels_)
        if (p->activeSelf()) return true;
    return false;
}

void HudScript::LateUpdate() {
    bool up = PanelUp();
    if (scrim_ && scrim_->activeSelf() != up) scrim_->SetActive(up);
    for (Button* b : controls_) {
        if (b->gameObject().name == "Redo Button") {
            // The assist sets it each frame from whether there is anything to redo.
            if (up) b->interactable = false;
        } else if (b == rewind_) {
            b->interactable = !up && PlayerScript::moveCount > 0 && !(game_ && game_->isWin);
        } else {
            b->interactable = !up;
        }
    }
}

void HudScript::SolutionButton() {
    if (!question_ || PanelUp()) return;
    question_->SetActive(true);
    // A lock that is already set belongs to someone else; restricted_ then stays false and
    // CloseQuestion leaves the lock alone.
    if (!PlayerScript::restrictAllInput) {
        PlayerScript::restrictAllInput = true;
        restricted_ = true;
    }
}

void HudScript::CloseQuestion() {
    if (question_) question_->SetActive(false);
    if (restricted_) PlayerScript::restrictAllInput = false;
    restricted_ = false;
}

void HudScript::OnSolutionYes() {
    // Closing first hides the panel and gives the lock back before the assist takes over.
    CloseQuestion();
    if (AssistScript* a = engine().FindObjectOfType<AssistScript>()) a->WatchSolutionButton();
}

void HudScript::OnSolutionNo() { CloseQuestion(); }

const MethodTable& HudScript::Methods() const {
    static const MethodTable t = MethodTableOf<HudScript>()
                                     .Call("SolutionButton", &HudScript::SolutionButton)
                                     .Call("OnSolutionYes", &HudScript::OnSolutionYes)
                                     .Call("OnSolutionNo", &HudScript::OnSolutionNo);
    return t;
}

}  // namespace tumble
