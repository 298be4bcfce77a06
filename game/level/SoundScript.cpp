/*
 * Turns differences between two frames of the level into sound effects. Start maps the object's
 * audio sources by clip name and finds the game controller and the cube. After that, LateUpdate
 * takes a snapshot through Look, compares it with last_, calls Play for the changes it recognises
 * and stores the new snapshot for the next frame. Two things outlive a single comparison: a
 * dequeued move waiting to be judged as refused, and the stars still to sound after a win.
 */
#include "game/level/SoundScript.h"

#include "game/board/ButtonScript.h"
#include "game/board/MoveableScript.h"
#include "game/board/PathMapTo3D.h"
#include "game/devices/ColorController.h"
#include "game/devices/TubeScript.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/storage/settings_store.h"

#include <algorithm>

namespace tumble {

float EffectsVolume(const SettingsStore& extras) {
    // The clamp covers the stored value too: 1.7 in the store plays at 1, and -0.2 at 0.
    return std::clamp(extras.HasKey(kEffectsVolumeKey) ? extras.GetFloat(kEffectsVolumeKey) : 0.8f, 0.0f, 1.0f);
}

void SoundScript::Start() {
    // The clip name is the key Play looks up; if two sources share a clip, the later one replaces
    // the earlier.
    for (AudioSource* s : gameObject().GetComponents<AudioSource>()) sources_[s->clip] = s;
    if (GameObject* o = engine().FindWithTag("GameController")) game_ = o->GetComponent<GameController>();
    if (GameObject* p = engine().FindWithTag("Player")) cube_ = p->transform().GetChild(0);
}

void SoundScript::Play(const std::string& effect) {
    auto it = sources_.find(effect);
    if (it == sources_.end()) return;
    it->second->volume = EffectsVolume(engine().extras());
    ++it->second->plays;
}

int SoundScript::Played(const std::string& effect) const {
    auto it = sources_.find(effect);
    return it == sources_.end() ? 0 : it->second->plays;
}

SoundScript::Seen SoundScript::Look() {
    Seen s;
    s.moveCount = PlayerScript::moveCount;
    s.queued = PlayerScript::moveQueue.size();
    s.isFall = PlayerScript::justFell;
    s.isWin = game_ && game_->isWin;
    // -1 stands for no colour controller yet; the paint check skips a change that starts from it.
    s.colour = PlayerScript::playerColorCon ? PlayerScript::playerColorCon->thisColorIndex : -1;
    if (cube_) s.cube = cube_->position();
    // Null entries are left out, so the list can shrink; LateUpdate compares blocks by index only
    // when both lists have the same length.
    if (game_)
        for (MoveableScript* m : game_->moveables)
            if (m) s.blocks.push_back(RoundVecInt(m->transform().position()));
    for (PathMapTo3D* p : engine().FindObjectsOfType<PathMapTo3D>()) s.paths.push_back(p->currentlyEnabled);
    for (TubeScript* t : engine().FindObjectsOfType<TubeScript>()) s.launching.push_back(t->IsLaunching());
    return s;
}

// The checks are independent of each other, so one frame can play several effects, such as a roll
// and a push.
void SoundScript::LateUpdate() {
    Seen now = Look();
    // The first frames set the level up (the cube's spawn colour comes at the end of the first): no sounds.
    if (warmUp_ > 0) {
        // With warmUp_ at 3, the first three calls only store a snapshot and the fourth is the
        // first to compare.
        --warmUp_;
        last_ = now;
        return;
    }
    const bool rewinding = PlayerScript::currentlyRewinding;

    if (now.moveCount > last_.moveCount && !now.isFall) {
        Play("roll");
        // Onto a button?
        Vec3Int cell = RoundVecInt(now.cube);
        // Only x and z are compared, so the heights of cube and button don't matter, and the break
        // keeps it to one sound.
        for (ButtonScript* b : engine().FindObjectsOfType<ButtonScript>()) {
            Vec3Int at = RoundVecInt(b->transform().position());
            if (at.x == cell.x && at.z == cell.z) {
                Play("button");
                break;
            }
        }
    }
    if (now.moveCount < last_.moveCount) Play("rewind");

    // A move taken from the queue that the cube never made.
    if (now.queued < last_.queued && !now.isWin) {
        // The place and count come from the previous frame, because the cube may already have
        // started moving in the frame that emptied the queue slot. Another dequeued move restarts
        // the wait.
        pendingFrames_ = 0;
        pendingAt_ = last_.cube;
        pendingCount_ = last_.moveCount;
    } else if (pendingFrames_ >= 0) {
        ++pendingFrames_;
    }
    if (pendingFrames_ >= 0) {
        bool moved = glm::length(now.cube - pendingAt_) > 0.05f || now.moveCount != pendingCount_;
        // Example: a move dequeued in frame N has pendingFrames_ 0, and N+2 is the earliest frame
        // that can play "refused", if rotation is allowed and the cube is within 0.05 of its
        // place. Past 20 frames the wait ends silently; -1 means nothing is pending.
        if (moved || pendingFrames_ > 20) {
            pendingFrames_ = -1;
        } else if (PlayerScript::allowRotate && pendingFrames_ >= 2) {
            Play("refused");
            pendingFrames_ = -1;
        }
    }

    if (now.isFall && !last_.isFall) {
        bool spiked = false;
        for (GameObject* s : engine().FindGameObjectsWithTag("Spike")) {
            ColorController* c = s->GetComponent<ColorController>();
            // A spike counts only if it has the cube's colour and lies closer than 1.3 units;
            // otherwise the drop is a plain fall.
            if (c && c->thisColorIndex == now.colour && glm::length(s->transform().position() - now.cube) < 1.3f) spiked = true;
        }
        Play(spiked ? "knockout" : "fall");
    }
    if (now.colour != last_.colour && last_.colour >= 0 && !rewinding && !now.isFall) Play("paint");
    // A jump of more than 1.5 units between two frames counts as a teleport; falls and rewinds are
    // excluded because they can move the cube too.
    if (!now.isFall && !last_.isFall && glm::length(now.cube - last_.cube) > 1.5f && !rewinding) Play("teleport");

    if (!rewinding && now.blocks.size() == last_.blocks.size()) {
        for (size_t i = 0; i < now.blocks.size(); ++i)
            if (now.blocks[i].x != last_.blocks[i].x || now.blocks[i].z != last_.blocks[i].z) {
                // One sound covers all blocks that changed cell in this frame. A change in y alone
                // is no push.
                Play("push");
                break;
            }
    }
    if (now.paths.size() == last_.paths.size() && !rewinding)
        for (size_t i = 0; i < now.paths.size(); ++i)
            if (now.paths[i] != last_.paths[i]) {
                Play("gate");
                break;
            }
    if (now.launching.size() == last_.launching.size())
        for (size_t i = 0; i < now.launching.size(); ++i)
            if (now.launching[i] && !last_.launching[i]) {
                Play("launch");
                break;
            }

    if (now.isWin && !last_.isWin) {
        Play("win");
        starsLeft_ = game_ ? std::clamp(game_->lastStars, 0, 3) : 0;
        starClock_ = firstStarDelay;
    }
    if (starsLeft_ > 0) {
        // Unscaled time keeps the stars coming when the time scale is changed. With the default
        // delays, three stars sound about 0.7, 1.1 and 1.5 seconds after the win.
        starClock_ -= engine().time.unscaledDeltaTime;
        if (starClock_ <= 0) {
            Play("star");
            --starsLeft_;
            starClock_ = starInterval;
        }
    }
    last_ = now;
}

}  // namespace tumble
