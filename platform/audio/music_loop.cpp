#include "platform/audio/music_loop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tumble {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kBeat = 60.0f / 72.0f;  // seconds
constexpr int kBars = 16;
constexpr int kBeatsPerBar = 4;
// Frames mixed at a time; Render slices longer requests into these.
constexpr size_t kSlice = 1024;

float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// One chord every two bars: notes as MIDI numbers, the first is the bass.
struct Chord {
    int bass;
    std::array<int, 4> pad;
};
// Fmaj7, Am7, Bbmaj7, Cadd9, Dm7, Am7, Bbmaj7, Csus4: a slow, open turn in F.
constexpr std::array<Chord, 8> kChords = {{
    {41, {57, 60, 64, 65}},
    {45, {55, 60, 64, 67}},
    {46, {57, 58, 62, 65}},
    {48, {55, 60, 62, 64}},
    {50, {57, 60, 62, 65}},
    {45, {55, 57, 60, 64}},
    {46, {53, 57, 62, 65}},
    {48, {55, 60, 65, 67}},
}};

float Pad(float t, float f, float hold, float detune) {
    // Slow swell in and out; two slightly detuned partials give a soft chorus.
    float attack = std::min(1.0f, t / 1.4f);
    float release = t > hold ? std::max(0.0f, 1.0f - (t - hold) / 1.8f) : 1.0f;
    float env = attack * attack * (3 - 2 * attack) * release;
    float w = std::sin(kTwoPi * f * t) + std::sin(kTwoPi * f * (1.0f + detune) * t) +
              0.18f * std::sin(kTwoPi * 2.0f * f * t + 0.7f);
    return env * w * 0.5f;
}

float Bass(float t, float f, float hold) {
    float attack = std::min(1.0f, t / 0.06f);
    float decay = 0.65f + 0.35f * std::exp(-t / 0.8f);
    float release = t > hold ? std::max(0.0f, 1.0f - (t - hold) / 0.6f) : 1.0f;
    return attack * decay * release * (std::sin(kTwoPi * f * t) + 0.22f * std::sin(kTwoPi * 2.0f * f * t));
}

float Pluck(float t, float f) {
    // A soft mallet: quick but not instant attack, a long gentle fade, upper
    // partials dying first.
    float env = (1.0f - std::exp(-t / 0.004f)) * std::exp(-t / 0.55f);
    return env * (std::sin(kTwoPi * f * t) + 0.28f * std::exp(-t / 0.18f) * std::sin(kTwoPi * 2.0f * f * t) +
                  0.08f * std::exp(-t / 0.07f) * std::sin(kTwoPi * 3.0f * f * t));
}

}  // namespace

MusicLoop::MusicLoop(int sampleRate) {
    if (sampleRate <= 0) return;
    rate_ = sampleRate;
    const float rate = static_cast<float>(sampleRate);
    const float barLength = kBeat * kBeatsPerBar;
    frames_ = static_cast<size_t>(barLength * kBars * rate);

    auto add = [&](Kind kind, float start, float length, float pan, float amp, float freq, float hold) {
        Note n{kind, static_cast<size_t>(start * rate), static_cast<size_t>(length * rate),
               std::sqrt(0.5f * (1.0f - pan)), std::sqrt(0.5f * (1.0f + pan)), amp, freq, hold};
        n.count = std::min(n.count, frames_);
        notes_.push_back(n);
    };
    // Arpeggio shapes: chord-tone indexes per eighth note, -1 a rest. They
    // change every two bars so the line does not nag.
    constexpr std::array<std::array<int, 16>, 4> kPatterns = {{
        {0, 2, 3, 2, 1, -1, 2, 3, 0, 2, 3, -1, 1, 2, -1, -1},
        {1, -1, 3, 2, 0, 2, -1, 3, 1, 3, 2, -1, 0, -1, 2, -1},
        {0, 3, 2, -1, 1, 2, 3, -1, 2, -1, 1, 3, 0, -1, -1, -1},
        {2, -1, 3, 1, -1, 2, 0, -1, 3, 2, -1, 1, 0, -1, 2, -1},
    }};
    for (size_t c = 0; c < kChords.size(); ++c) {
        const Chord& chord = kChords[c];
        float start = static_cast<float>(c) * 2.0f * barLength;
        float hold = 2.0f * barLength;
        for (size_t i = 0; i < chord.pad.size(); ++i)
            add(Kind::Pad, start, hold + 2.0f, -0.5f + static_cast<float>(i) / 3.0f, 0.055f, Midi(chord.pad[i]), hold);
        for (int bar = 0; bar < 2; ++bar)
            add(Kind::Bass, start + static_cast<float>(bar) * barLength, barLength + 0.7f, 0.0f, 0.16f, Midi(chord.bass),
                barLength - 0.1f);
        const auto& pattern = kPatterns[c % kPatterns.size()];
        for (size_t step = 0; step < pattern.size(); ++step) {
            if (pattern[step] < 0) continue;
            float when = start + static_cast<float>(step) * kBeat * 0.5f;
            // Later steps of a phrase a touch quieter; alternate sides.
            float amp = 0.085f * (1.0f - 0.25f * static_cast<float>(step) / 16.0f);
            add(Kind::Pluck, when, 3.0f, step % 2 == 0 ? -0.35f : 0.35f, amp,
                Midi(chord.pad[static_cast<size_t>(pattern[step])] + 12), 0.0f);
        }
    }

    left_.assign(kSlice, 0.0f);
    right_.assign(kSlice, 0.0f);
    // Echo of a dotted eighth, crossed between the sides.
    auto delay = static_cast<size_t>(kBeat * 0.75f * rate);
    delayLeft_.assign(std::max<size_t>(delay, 1), 0.0f);
    delayRight_.assign(std::max<size_t>(delay, 1), 0.0f);
    // A gentle one-pole low-pass rounds off the top end.
    alpha_ = 1.0f - std::exp(-kTwoPi * 4500.0f / rate);
}

float MusicLoop::Voice(const Note& n, float t) const {
    switch (n.kind) {
        case Kind::Pad: return n.amp * Pad(t, n.freq, n.hold, 0.0035f);
        case Kind::Bass: return n.amp * Bass(t, n.freq, n.hold);
        case Kind::Pluck: return n.amp * Pluck(t, n.freq);
    }
    return 0.0f;
}

// The notes sounding over frames [at, at + count) of the loop (inside one
// pass), added into the slice buffers.
void MusicLoop::MixDry(size_t at, size_t count) {
    std::fill_n(left_.begin(), count, 0.0f);
    std::fill_n(right_.begin(), count, 0.0f);
    const float dt = 1.0f / static_cast<float>(rate_);
    for (const Note& n : notes_) {
        // Frames into the note at the slice's start, counted round the loop.
        size_t into = (at + frames_ - n.first) % frames_;
        for (size_t i = 0; i < count; ++i, ++into) {
            if (into == frames_) into = 0;
            if (into >= n.count) {
                // Silent until the note comes round again.
                size_t skip = frames_ - into;
                if (skip >= count - i) break;
                i += skip - 1;
                into = frames_ - 1;
                continue;
            }
            float s = Voice(n, static_cast<float>(into) * dt);
            left_[i] += s * n.gainLeft;
            right_[i] += s * n.gainRight;
        }
    }
}

void MusicLoop::Render(int16_t* out, size_t count) {
    if (frames_ == 0) {
        std::fill_n(out, count * kChannels, int16_t{0});
        return;
    }
    while (count > 0) {
        size_t at = static_cast<size_t>(rendered_ % frames_);
        size_t n = std::min({count, kSlice, frames_ - at});
        MixDry(at, n);
        for (size_t i = 0; i < n; ++i) {
            float echoLeft = delayLeft_[delayPos_], echoRight = delayRight_[delayPos_];
            delayLeft_[delayPos_] = left_[i] * 0.5f + echoRight * 0.38f;
            delayRight_[delayPos_] = right_[i] * 0.5f + echoLeft * 0.38f;
            if (++delayPos_ == delayLeft_.size()) delayPos_ = 0;
            lowLeft_ += alpha_ * (left_[i] + 0.3f * echoLeft - lowLeft_);
            lowRight_ += alpha_ * (right_[i] + 0.3f * echoRight - lowRight_);
            out[2 * i] = static_cast<int16_t>(std::tanh(lowLeft_) * 26000.0f);
            out[2 * i + 1] = static_cast<int16_t>(std::tanh(lowRight_) * 26000.0f);
        }
        out += n * kChannels;
        count -= n;
        rendered_ += n;
    }
}

}  // namespace tumble
