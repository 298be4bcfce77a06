/*
 * Runs a level's texts, the completion panel's entrance and the Rewind pulse by polling. Start
 * finds the widgets by name and fills in the texts that are fixed for the level. LateUpdate then
 * compares the static player state, the controller and the save panel with the flags it keeps, and
 * starts a countdown or a sequence when one changes. The timers run on unscaled time, so a time
 * scale of zero does not stop them. Each widget is optional, and its part is skipped when it is
 * missing.
 */
#include "game/level/LevelMoments.h"

#include "game/devices/ColorController.h"
#include "game/level/GameController.h"
#include "game/level/NumberText.h"
#include "game/player/PlayerScript.h"
#include "platform/data/content_loader.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas_scaler.h"

#include <cmath>
#include <exception>

namespace tumble {

// An index out of range, an unset content directory, a missing or non-string field and an
// unreadable file all give "", so a caller need not tell them apart.
std::string LevelMoments::SceneText(Engine& engine, int buildIndex, const std::string& key) {
    if (buildIndex < 0 || buildIndex >= engine.sceneCountInBuildSettings() || engine.contentDir.empty()) return "";
    try {
        Json doc = ContentLoader::ReadJson(engine.contentDir + "/scenes/" + engine.buildList()[static_cast<size_t>(buildIndex)]);
        return doc.is_object() && doc.contains(key) && doc[key].is_string() ? doc[key].get<std::string>() : "";
    } catch (const std::exception&) {
        return "";
    }
}

Text* LevelMoments::Child(const std::string& name) {
    for (GameObject* c : transform().children())
        if (c->name == name) return c->GetComponent<Text>();
    return nullptr;
}

void LevelMoments::Start() {
    Engine& e = engine();
    if (GameObject* o = e.FindWithTag("GameController")) game_ = o->GetComponent<GameController>();
    title_ = Child("Level Title");
    target_ = Child("Star Target");
    prompt_ = Child("Prompt");
    moment_ = Child("Moment Text");
    for (GameObject* c : transform().children()) {
        if (c->name == "Rewind Button") rewind_ = c->GetComponent<Button>();
        if (c->name == "Save Load Panel") saveLoad_ = c;
    }
    if (saveLoad_)
        for (GameObject* c : saveLoad_->transform().children())
            if (Text* t = c->GetComponent<Text>()) saveLoadText_ = t;
    if (rewind_) rewindColour_ = rewind_->color;

    int index = e.activeBuildIndex();
    std::string name = SceneText(e, index, "name");
    if (title_) {
        // Build index 2 is level 1, hence index - 1 here and row index - 2 of bestNumMoves below:
        // index 5 gives "Level 4" and row 3.
        title_->text = "Level " + std::to_string(index - 1) + (name.empty() ? "" : "\n" + name);
        titleLeft_ = titleSeconds;
    }
    if (target_ && game_) {
        int row = index - 2;
        if (row >= 0 && row < static_cast<int>(game_->bestNumMoves.size()))
            target_->text = "\u2605\u2605\u2605 in " + FormatGeneral(game_->bestNumMoves[static_cast<size_t>(row)].x);
        else
            target_->text = "";
    }
    // Level 1 teaches the swipe; a level that brings something new says so in its file's "caption".
    if (prompt_) prompt_->text = index == 2 ? "Swipe to roll the cube to the goal\n(or press W A S D)" : SceneText(e, index, "caption");
    if (moment_) moment_->text = "";
}

void LevelMoments::LateUpdate() {
    float dt = engine().time.unscaledDeltaTime;
    clock_ += dt;
    if (title_ && titleLeft_ > 0) {
        titleLeft_ -= dt;
        // Fades out over its last half second.
        title_->color.a = std::clamp(titleLeft_ / 0.5f, 0.0f, 1.0f);
        if (titleLeft_ <= 0) title_->text = "";
    }
    // Latched, so that the prompt stays gone even if moveCount returns to 0.
    if (PlayerScript::moveCount > 0) moved_ = true;
    if (prompt_ && moved_) prompt_->text = "";

    bool won = game_ && game_->isWin;
    bool out = PlayerScript::justFell && PlayerScript::isFall && !won;
    std::string say;
    if (out) {
        bool spiked = false;
        if (GameObject* p = engine().FindWithTag("Player"))
            if (Transform* cube = p->transform().GetChild(0))
                for (GameObject* s : engine().FindGameObjectsWithTag("Spike")) {
                    ColorController* c = s->GetComponent<ColorController>();
                    // A spike counts when its colour index equals the player's and it lies within
                    // 1.3 units of the cube, which is the Player object's first child.
                    if (c && PlayerScript::playerColorCon && c->thisColorIndex == PlayerScript::playerColorCon->thisColorIndex &&
                        glm::length(s->transform().position() - cube->position()) < 1.3f)
                        spiked = true;
                }
        say = spiked ? "Knocked out by a spike of your colour: Rewind" : "Off the board: Rewind to go back";
    }

    // "Saved" once the save panel that said "Saving..." closes.
    if (saveLoad_ && saveLoadText_) {
        bool up = saveLoad_->activeSelf();
        // The text is read while the panel is up and acted on once it is down; clearing the flag
        // then gives one "Saved" per save.
        if (up && saveLoadText_->text.rfind("Saving", 0) == 0) sawSaving_ = true;
        if (!up && sawSaving_) {
            sawSaving_ = false;
            savedLeft_ = savedSeconds;
        }
    }
    // The countdown runs on under a fall message, which takes precedence, so "Saved" may show for
    // less than savedSeconds.
    if (savedLeft_ > 0) {
        savedLeft_ -= dt;
        if (say.empty()) say = "Saved";
    }
    if (moment_ && moment_->text != say) moment_->text = say;

    // The stars, one by one after the win.
    if (won && !sawWin_ && game_ && game_->starParent) {
        // Done once: the stars are hidden whatever was earned, and the panel's present offsets are
        // taken as the place where the slide must end.
        sawWin_ = true;
        sinceWin_ = 0;
        stars_.clear();
        for (GameObject* s : game_->starParent->transform().children()) {
            stars_.push_back(s);
            s->SetActive(false);
        }
        if (game_->completePanel) {
            std::vector<Widget*> widgets = game_->completePanel->GetComponents<Widget>();
            panel_ = widgets.empty() ? nullptr : widgets.front();
            if (panel_) panelMin_ = panel_->offsetMin, panelMax_ = panel_->offsetMax;
        }
    }
    if (sawWin_) sinceWin_ += dt;
    if (panel_) {
        // Out of sight below the screen (in this UI's reference pixels),
        // then up into its place with an ease-out.
        float scale = ShortSideScale(engine().screenWidth, engine().screenHeight);
        float drop = static_cast<float>(engine().screenHeight) / scale + (panelMax_.y - panelMin_.y);
        // With the default times, 0.475 s after the win t is 0.5 and the panel is still a quarter
        // of drop below its place. The max keeps a panelSlide of 0 from dividing by zero.
        float t = std::clamp((sinceWin_ - panelHold) / std::max(panelSlide, 1e-3f), 0.0f, 1.0f);
        float away = (1 - t) * (1 - t) * drop;
        panel_->offsetMin = {panelMin_.x, panelMin_.y - away};
        panel_->offsetMax = {panelMax_.x, panelMax_.y - away};
        if (t >= 1) panel_ = nullptr;
    }
    if (sawWin_ && !stars_.empty()) {
        // By default three stars come at 0.7, 1.1 and 1.5 s, the first after the panel has settled
        // at 0.65 s.
        for (size_t i = 0; i < stars_.size(); ++i)
            if (!stars_[i]->activeSelf() && sinceWin_ >= firstStarDelay + starInterval * static_cast<float>(i))
                stars_[i]->SetActive(true);
    }

    // Rewind pulses while the cube is out.
    if (rewind_) {
        if (out) {
            // k swings between 0 and 1 about once a second (2 pi / 6 s): the button is white at 0
            // and {1, 0.85, 0.35} at 1.
            float k = 0.5f + 0.5f * std::sin(clock_ * 6.0f);
            rewind_->color = {1.0f, 0.85f + 0.15f * (1 - k), 0.35f + 0.65f * (1 - k), rewindColour_.a};
        } else {
            rewind_->color = rewindColour_;
        }
    }
}

}  // namespace tumble
