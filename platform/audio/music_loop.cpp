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

class Mix {
public:
    Mix(int rate, size_t frames) : rate_(rate), left_(frames, 0.0f), right_(frames, 0.0f) {}

    size_t frames() const { return left_.size(); }
    int rate() const { return rate_; }
    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }

    // Adds `voice(t)` for t in [0, length) seconds from `start`, wrapping
    // around the loop; pan -1 left .. +1 right.
    template <class Voice>
    void Add(float start, float length, float pan, Voice&& voice) {
        auto first = static_cast<size_t>(start * static_cast<float>(rate_));
        auto count = static_cast<size_t>(length * static_cast<float>(rate_));
        float gl = std::sqrt(0.5f * (1.0f - pan)), gr = std::sqrt(0.5f * (1.0f + pan));
        float dt = 1.0f / static_cast<float>(rate_);
        size_t n = left_.size();
        for (size_t i = 0; i < count; ++i) {
            float s = voice(static_cast<float>(i) * dt);
            size_t k = (first + i) % n;
            left_[k] += s * gl;
            right_[k] += s * gr;
        }
    }

private:
    int rate_;
    std::vector<float> left_, right_;
};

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

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

PcmLoop SynthesiseMusicLoop(int sampleRate, const std::atomic<bool>* cancel) {
    PcmLoop out;
    out.sampleRate = sampleRate;
    if (sampleRate <= 0) return out;
    const float barLength = kBeat * kBeatsPerBar;
    const float loopLength = barLength * kBars;
    Mix mix(sampleRate, static_cast<size_t>(loopLength * static_cast<float>(sampleRate)));

    // Arpeggio shapes: chord-tone indexes per eighth note, -1 a rest. They
    // change every two bars so the line does not nag.
    constexpr std::array<std::array<int, 16>, 4> kPatterns = {{
        {0, 2, 3, 2, 1, -1, 2, 3, 0, 2, 3, -1, 1, 2, -1, -1},
        {1, -1, 3, 2, 0, 2, -1, 3, 1, 3, 2, -1, 0, -1, 2, -1},
        {0, 3, 2, -1, 1, 2, 3, -1, 2, -1, 1, 3, 0, -1, -1, -1},
        {2, -1, 3, 1, -1, 2, 0, -1, 3, 2, -1, 1, 0, -1, 2, -1},
    }};

    for (size_t c = 0; c < kChords.size(); ++c) {
        if (Cancelled(cancel)) return out;
        const Chord& chord = kChords[c];
        float start = static_cast<float>(c) * 2.0f * barLength;
        float hold = 2.0f * barLength;
        for (size_t i = 0; i < chord.pad.size(); ++i) {
            float f = Midi(chord.pad[i]);
            float pan = -0.5f + static_cast<float>(i) / 3.0f;
            mix.Add(start, hold + 2.0f, pan, [=](float t) { return 0.055f * Pad(t, f, hold, 0.0035f); });
        }
        for (int bar = 0; bar < 2; ++bar) {
            float f = Midi(chord.bass);
            mix.Add(start + static_cast<float>(bar) * barLength, barLength + 0.7f, 0.0f,
                    [=](float t) { return 0.16f * Bass(t, f, barLength - 0.1f); });
        }
        const auto& pattern = kPatterns[c % kPatterns.size()];
        for (size_t step = 0; step < pattern.size(); ++step) {
            if (pattern[step] < 0) continue;
            int note = chord.pad[static_cast<size_t>(pattern[step])] + 12;
            float f = Midi(note);
            float when = start + static_cast<float>(step) * kBeat * 0.5f;
            // Later steps of a phrase a touch quieter; alternate sides.
            float amp = 0.085f * (1.0f - 0.25f * static_cast<float>(step) / 16.0f);
            float pan = step % 2 == 0 ? -0.35f : 0.35f;
            mix.Add(when, 3.0f, pan, [=](float t) { return amp * Pluck(t, f); });
        }
    }

    // Echo of a dotted eighth, crossed between the sides, run over the loop
    // twice so that the tail of the end rings into the start. The first
    // pass only fills the delay line; the second adds the echo into the mix
    // in place, each dry sample read before it is changed (a whole-loop
    // buffer fewer: the loop is tens of megabytes as floats).
    size_t n = mix.frames();
    auto delay = static_cast<size_t>(kBeat * 0.75f * static_cast<float>(sampleRate));
    std::vector<float> dl(delay, 0.0f), dr(delay, 0.0f);
    size_t pos = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (Cancelled(cancel)) return out;
        for (size_t i = 0; i < n; ++i) {
            float outL = dl[pos], outR = dr[pos];
            float dryL = mix.left()[i], dryR = mix.right()[i];
            dl[pos] = dryL * 0.5f + outR * 0.38f;
            dr[pos] = dryR * 0.5f + outL * 0.38f;
            pos = (pos + 1) % delay;
            if (pass == 1) {
                mix.left()[i] = dryL + 0.3f * outL;
                mix.right()[i] = dryR + 0.3f * outR;
            }
        }
    }

    // Round off the top end with a gentle one-pole low-pass (its first
    // pass round the loop only settles the filter), and soft-limit.
    float alpha = 1.0f - std::exp(-kTwoPi * 4500.0f / static_cast<float>(sampleRate));
    float lpL = 0, lpR = 0;
    out.samples.resize(n * 2);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            lpL += alpha * (mix.left()[i] - lpL);
            lpR += alpha * (mix.right()[i] - lpR);
            if (pass == 1) {
                out.samples[2 * i] = static_cast<int16_t>(std::tanh(lpL) * 26000.0f);
                out.samples[2 * i + 1] = static_cast<int16_t>(std::tanh(lpR) * 26000.0f);
            }
        }
    return out;
}

}  // namespace tumble
