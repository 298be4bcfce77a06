#pragma once
// Words for the moments of a level, beside the rules, on the "UI" object.
// Texts it writes, found by name among the UI object's children:
//   "Level Title"  the level's number and name (the "name" of its scene
//                  file) across the middle for a few seconds at the start;
//   "Star Target"  the moves for three stars, beside the move counter;
//   "Prompt"       until the first move: on the first level how to move, on
//                  a level that brings something new its scene file's
//                  one-line "caption";
//   "Moment Text"  what happened when the cube left the board or was
//                  knocked out by a spike, while it is out (Rewind pulses);
//                  "Saved" for a moment after a save.
// On the win, the completion panel (shown on the frame of the win) waits
// below the screen while the cube arrives on the goal, slides up, and its
// three stars come up one by one (each as its sound plays, see
// SoundScript), earned or not.
// Reads only what the level shows anyone; changes no rule.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace tumble {

class GameController;

class LevelMoments : public BehaviourOf<LevelMoments> {
public:
    float titleSeconds = 3.0f;
    float savedSeconds = 1.5f;
    float firstStarDelay = 0.7f;  // as SoundScript's, so each star comes with its sound
    float starInterval = 0.4f;
    float panelHold = 0.3f;   // the completion panel waits while the cube arrives,
    float panelSlide = 0.35f; // then slides up, before the first star

    void Start() override;
    void LateUpdate() override;

    // A text field ("name", "caption") of the scene file behind a build index, or "".
    static std::string SceneText(Engine& engine, int buildIndex, const std::string& key);

private:
    Text* Child(const std::string& name);

    GameController* game_ = nullptr;
    Text* title_ = nullptr;
    Text* target_ = nullptr;
    Text* prompt_ = nullptr;
    Text* moment_ = nullptr;
    Button* rewind_ = nullptr;
    GameObject* saveLoad_ = nullptr;
    Text* saveLoadText_ = nullptr;
    Rgba rewindColour_{1, 1, 1, 1};
    float titleLeft_ = 0;
    float savedLeft_ = 0;
    bool sawSaving_ = false;
    bool moved_ = false;
    float clock_ = 0;
    bool sawWin_ = false;
    float sinceWin_ = 0;
    std::vector<GameObject*> stars_;
    Widget* panel_ = nullptr;
    Vec2 panelMin_{0, 0}, panelMax_{0, 0};
};

}  // namespace tumble
