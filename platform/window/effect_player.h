#pragma once
// Plays the short synthesised effects (effect_synth.h) through the OpenAL
// context that AudioPlayer made current; make one after the AudioPlayer and
// call Update once a frame after it. Every shown, enabled AudioSource whose
// clip names an effect plays it once each time its `plays` count goes up,
// at its `volume` (0..1) then. Several effects may sound at once, up to a
// small pool of voices; past that the oldest is cut short. Without a sound
// context everything here is silent and nothing fails. In the browser a
// knock-out and a win also buzz the phone where it can.

#include "platform/scene/ref.h"

#include <map>
#include <string>
#include <vector>

namespace tumble {

class AudioSource;
class Engine;

class EffectPlayer {
public:
    EffectPlayer();
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    void Update(Engine& engine);

private:
    unsigned int Buffer(const std::string& name);

    bool live_ = false;
    std::map<std::string, unsigned int> buffers_;
    std::vector<unsigned int> voices_;
    size_t next_ = 0;
    std::vector<std::pair<Ref<AudioSource>, int>> seen_;  // plays count last seen, per source
};

}  // namespace tumble
