#pragma once
// An audio source: plays its clip (a packaged sound name, "music" for the
// project's own synthesised loop, or the name of a synthesised effect) at
// `volume` in 0..1. Headless runs keep the state only.

#include "platform/scene/component.h"

#include <string>

namespace tumble {

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::string clip = "music";
    float volume = 1.0f;
    bool loop = true;
    bool playOnAwake = true;
    bool isPlaying = false;
    // A short effect's clip (effect_synth.h) plays once each time this goes up.
    int plays = 0;
};

}  // namespace tumble
