#pragma once
// An audio source: plays its clip (a packaged sound name, or "music" for
// the project's own synthesised loop) at `volume` in 0..1. Headless runs
// keep the state only.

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
};

}  // namespace tumble
