#pragma once
// The level's sound effects, beside the rules: watches what anyone can see
// of the level each frame (the move counter, the player's static flags and
// colour, the cube's and blocks' cells, paths, tubes, the win) and plays
// the effect that goes with each change, through the AudioSources on its
// own object whose clips name the effects (effect_synth.h). Nothing here
// changes the game.
//
//   roll      a move counted            rewind    a move taken back
//   refused   a move the cube did not make (a gate, a wall)
//   fall      the cube drops off        knockout  a spike of its colour
//   push      a block moved by a cell   paint     the cube's colour changed
//   teleport  the cube jumped cells     launch    a tube threw a block
//   gate      a switchable path turned  button    the cube came onto a button
//   win       the goal reached          star      each star earned, after it
//
// The volume is our own setting "Effects Volume" (0..1, in the extras store;
// 0.8 when never stored), read every frame.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

#include <map>
#include <string>
#include <vector>

namespace tumble {

class AudioSource;
class GameController;
class PlayerScript;
class SettingsStore;

inline constexpr const char* kEffectsVolumeKey = "Effects Volume";
float EffectsVolume(const SettingsStore& extras);

class SoundScript : public BehaviourOf<SoundScript> {
public:
    // How far after the win the first star sounds, and between stars, in seconds.
    float firstStarDelay = 0.7f;
    float starInterval = 0.4f;

    void Start() override;
    void LateUpdate() override;

    // Plays an effect by name (nothing for a name with no source here).
    void Play(const std::string& effect);
    // How often each effect has been played in this level (tests, traces).
    int Played(const std::string& effect) const;

private:
    struct Seen {
        int moveCount = 0;
        size_t queued = 0;
        bool isFall = false;  // out of bounds (a drop to a lower cell is a roll)
        bool isWin = false;
        int colour = -1;
        Vec3 cube{0, 0, 0};
        std::vector<Vec3Int> blocks;
        std::vector<bool> paths;
        std::vector<bool> launching;
    };
    Seen Look();

    std::map<std::string, AudioSource*> sources_;
    GameController* game_ = nullptr;
    Transform* cube_ = nullptr;
    Seen last_;
    int warmUp_ = 3;
    // A move taken from the queue, not yet seen to start: refused if the cube stays put.
    int pendingFrames_ = -1;
    Vec3 pendingAt_{0, 0, 0};
    int pendingCount_ = 0;
    float starClock_ = -1;
    int starsLeft_ = 0;
};

}  // namespace tumble
