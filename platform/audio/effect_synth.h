#pragma once
// Short sound effects made in code, as the music is: each a fraction of a
// second of mono 16-bit samples, peaking at about 70% of full scale.
// Names: "roll", "push", "refused", "fall", "knockout", "paint",
// "teleport", "launch", "gate", "rewind", "button", "win", "star". Any other
// name gives an empty clip.

#include <cstdint>
#include <string>
#include <vector>

namespace tumble {

struct PcmClip {
    int sampleRate = 0;
    std::vector<int16_t> samples;  // mono
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

bool IsEffectName(const std::string& name);
const std::vector<std::string>& EffectNames();
PcmClip SynthesiseEffect(const std::string& name, int sampleRate);

}  // namespace tumble
