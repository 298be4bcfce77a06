#pragma once
// The game's music: a calm loop synthesised in code (soft pad chords, a
// round bass and a quiet plucked arpeggio with an echo), 16 bars at 72
// beats per minute, about 53 seconds. The loop is seamless: notes and echoes
// that ring past its end are folded back into its start, so playing it
// again and again has no click and no gap.
//
// Samples are interleaved stereo, 16-bit signed, peaking well below full
// scale. Synthesis takes a moment; `cancel`, when given and set, stops it
// early (the result is then empty).

#include <atomic>
#include <cstdint>
#include <vector>

namespace tumble {

struct PcmLoop {
    int sampleRate = 0;
    int channels = 2;
    std::vector<int16_t> samples;  // frames * channels
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

PcmLoop SynthesiseMusicLoop(int sampleRate, const std::atomic<bool>* cancel = nullptr);

}  // namespace tumble
