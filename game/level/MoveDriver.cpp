#include "game/level/MoveDriver.h"

#include "game/assist/AssistScript.h"
#include "game/level/GameController.h"
#include "game/level/LevelState.h"
#include "game/persistence/SaveScript.h"
#include "game/player/PlayerScript.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <cctype>

namespace tumble {

namespace {
GameController* Controller(Engine& e) {
    GameObject* o = e.FindWithTag("GameController");
    return o ? o->GetComponent<GameController>() : nullptr;
}
constexpr double kPatience = 10.0;  // seconds of game time
}  // namespace

bool MoveDriver::Ready(Engine& engine, char letter) const {
    GameController* gc = Controller(engine);
    // The level's controls answer only once they have started: before that
    // a press would be lost (the save glue is found in the controller's Start).
    if (!gc || !gc->isStarted()) return false;
    bool idle = PlayerScript::allowRotate && PlayerScript::moveQueue.empty();
    bool inputRead = !PlayerScript::restrictAllInput && !gc->isWin && !gc->rewindRunning;
    switch (letter) {
        case 'W': case 'A': case 'S': case 'D': case 'R':
            // As soon as the keys are read: a move given before the level has
            // come to rest waits in the queue.
            return gc->play && gc->play->isStarted() && idle && inputRead;
        case 'Z':
            return gc->allowRewind && !gc->rewindRunning && PlayerScript::moveQueue.empty();
        case 'K': case 'L':
            return gc->save && gc->save->isStarted() && idle && LevelAtRest(engine);
        case 'Y': {
            auto* assist = engine.FindObjectOfType<AssistScript>();
            return assist && assist->CanRedo();
        }
        default:
            return false;
    }
}

void MoveDriver::BeforeFrame(Engine& engine) {
    if (next_ >= moves_.size()) return;
    if (waitStart_ < 0) waitStart_ = engine.time.time;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(moves_[next_])));
    if (!Ready(engine, letter)) {
        if (engine.time.time - waitStart_ > kPatience) {
            failure_ = std::string("gave up on '") + letter + "' at position " + std::to_string(next_) + " of \"" +
                       moves_ + "\": its control did not answer for " + std::to_string(static_cast<int>(kPatience)) +
                       " s";
            engine.log.Log("moves: " + failure_);
            next_ = moves_.size();
        }
        return;
    }
    GameController* gc = Controller(engine);
    switch (letter) {
        case 'W': input_.PressKey(Key::W); break;
        case 'A': input_.PressKey(Key::A); break;
        case 'S': input_.PressKey(Key::S); break;
        case 'D': input_.PressKey(Key::D); break;
        case 'R': input_.PressKey(Key::R); break;
        case 'Z': gc->RewindButton(); break;
        case 'Y': engine.FindObjectOfType<AssistScript>()->RedoButton(); break;
        // The save and load controls sit on the pause panel: pause first.
        // A load that finds nothing leaves the panel open; a replay then
        // resumes, as a player would, so the next letter can be given.
        case 'K':
        case 'L':
            gc->PauseButton();
            if (letter == 'K')
                gc->SaveButton();
            else
                gc->LoadButton();
            if (engine.time.timeScale == 0.0f) gc->ResumeButton();
            break;
        default: break;
    }
    ++next_;
    waitStart_ = -1;
}

bool MoveDriver::Finished(Engine& engine) {
    if (next_ < moves_.size()) return false;
    if (waitStart_ < 0) waitStart_ = engine.time.time;
    return LevelAtRest(engine) || engine.time.time - waitStart_ > kPatience;
}

}  // namespace tumble
