/*
 * Builds short sound effects as 16-bit samples from code instead of packaged files. Each effect
 * name maps to a recipe that adds tones and noise bursts into one float buffer; SynthesiseEffect
 * then scales that buffer to a common peak and converts it. The noise restarts from a fixed seed,
 * so a name and sample rate determine the clip.
 */
#include "platform/audio/effect_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace tumble {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A small fixed noise source, so every run makes the same clip.
struct Noise {
    // The seed must not be zero: shifts and xors would keep it at zero and Next would return -1
    // forever.
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it on zero.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Adds a tone gliding from f0 to f1 Hz (exponentially), starting at `start`
// seconds for `length` seconds, with a quick attack and an exponential decay.
void Tone(std::vector<float>& out, int sr, float start, float length, float f0, float f1, float gain, float decay,
          bool square = false) {
    size_t first = static_cast<size_t>(start * static_cast<float>(sr));
    size_t n = static_cast<size_t>(length * static_cast<float>(sr));
    // Grows the buffer but never shrinks it, so layers may overlap or come in any order and the
    // clip lasts until the latest end.
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sr);
        float k = static_cast<float>(i) / static_cast<float>(n);
        // Equal steps of k give equal pitch ratios, so both frequencies must be above zero.
        // Gliding from 900 to 140 Hz passes about 355 Hz halfway, not 520.
        float f = f0 * std::pow(f1 / f0, k);
        // The phase is summed sample by sample because the frequency changes; computing it from t
        // and the current f would bend the pitch wrongly.
        phase += kTwoPi * f / static_cast<float>(sr);
        float wave = std::sin(phase);
        if (square) wave = wave >= 0 ? 0.6f : -0.6f;
        // Three factors: a 4 ms rise, the decay, and a fade over the last 5% of the length. The
        // fade prevents a click at the end, since the decay alone may stop well above zero: 2.5
        // over 0.7 s still leaves about 17%.
        float env = std::min(1.0f, t / 0.004f) * std::exp(-decay * t) * std::min(1.0f, (1 - k) / 0.05f);
        out[first + i] += gain * env * wave;
    }
}

// Adds noise, low-passed by a one-pole filter (0..1, higher is brighter).
void Hiss(std::vector<float>& out, int sr, float start, float length, float gain, float decay, float brightness,
          bool swell = false) {
    size_t first = static_cast<size_t>(start * static_cast<float>(sr));
    size_t n = static_cast<size_t>(length * static_cast<float>(sr));
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    Noise noise;
    float y = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sr);
        float k = static_cast<float>(i) / static_cast<float>(n);
        // Moves y towards the new noise sample by the share `brightness`: 0.12 follows slowly and
        // sounds dull, 1 would pass the noise unchanged.
        y += brightness * (noise.Next() - y);
        // A swell rises and falls as half a sine over the whole length and ignores `decay`, which
        // is why "launch" passes 0 for it.
        float env = swell ? std::sin(3.14159265f * k) : std::min(1.0f, t / 0.003f) * std::exp(-decay * t);
        out[first + i] += gain * env * y * std::min(1.0f, (1 - k) / 0.05f);
    }
}

using Recipe = std::function<void(std::vector<float>&, int)>;

// Built on first use and then shared. Gains matter only relative to other layers of the same
// recipe, because the finished mix is scaled to a fixed peak.
const std::vector<std::pair<std::string, Recipe>>& Recipes() {
    static const std::vector<std::pair<std::string, Recipe>> r = {
        {"roll", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.14f, 150, 85, 1.0f, 28);
             Hiss(o, sr, 0, 0.05f, 0.35f, 60, 0.3f);
         }},
        {"push", [](auto& o, int sr) {
             Hiss(o, sr, 0, 0.22f, 0.8f, 9, 0.12f);
             Tone(o, sr, 0, 0.2f, 110, 95, 0.6f, 14);
         }},
        {"refused", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.07f, 120, 115, 0.7f, 10, true);
             Tone(o, sr, 0.1f, 0.09f, 105, 100, 0.7f, 10, true);
         }},
        {"fall", [](auto& o, int sr) { Tone(o, sr, 0, 0.7f, 900, 140, 0.8f, 2.5f); }},
        {"knockout", [](auto& o, int sr) {
             Hiss(o, sr, 0, 0.12f, 0.9f, 25, 0.6f);
             Tone(o, sr, 0, 0.4f, 420, 70, 0.8f, 5, true);
         }},
        {"paint", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.16f, 420, 950, 0.7f, 12);
             Hiss(o, sr, 0.04f, 0.2f, 0.4f, 14, 0.5f);
         }},
        {"teleport", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.38f, 300, 1500, 0.6f, 4);
             Tone(o, sr, 0.03f, 0.35f, 450, 2200, 0.35f, 4);
         }},
        {"launch", [](auto& o, int sr) {
             Hiss(o, sr, 0, 0.45f, 0.9f, 0, 0.25f, true);
             Tone(o, sr, 0, 0.4f, 150, 600, 0.5f, 3);
         }},
        {"gate", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.03f, 1800, 1700, 0.5f, 60);
             Tone(o, sr, 0.02f, 0.22f, 300, 290, 0.6f, 12);
             Tone(o, sr, 0.12f, 0.03f, 1500, 1400, 0.5f, 60);
         }},
        {"rewind", [](auto& o, int sr) { Tone(o, sr, 0, 0.2f, 900, 380, 0.7f, 6); }},
        {"button", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.03f, 1300, 1200, 0.6f, 50);
             Tone(o, sr, 0.025f, 0.06f, 620, 600, 0.6f, 30);
         }},
        {"win", [](auto& o, int sr) {
             const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
             // Notes start 0.11 s apart and the first three last 0.2 s, so neighbours overlap; the
             // last starts at 0.33 s and rings until 0.88 s.
             for (int i = 0; i < 4; ++i)
                 Tone(o, sr, 0.11f * static_cast<float>(i), i == 3 ? 0.55f : 0.2f, notes[i], notes[i], 0.6f, i == 3 ? 4 : 9);
         }},
        {"star", [](auto& o, int sr) {
             Tone(o, sr, 0, 0.32f, 1568, 1568, 0.6f, 9);
             Tone(o, sr, 0.01f, 0.3f, 2093, 2093, 0.35f, 11);
         }},
    };
    return r;
}

}  // namespace

const std::vector<std::string>& EffectNames() {
    // Taken from the recipes themselves, in their order, so a new recipe is listed without a
    // second edit.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, recipe] : Recipes()) n.push_back(name);
        return n;
    }();
    return names;
}

bool IsEffectName(const std::string& name) {
    const std::vector<std::string>& n = EffectNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

// An unknown name or a sample rate of zero or less gives a clip with no samples added.
PcmClip SynthesiseEffect(const std::string& name, int sampleRate) {
    PcmClip clip;
    if (sampleRate <= 0) return clip;
    for (const auto& [n, recipe] : Recipes()) {
        if (n != name) continue;
        std::vector<float> mix;
        recipe(mix, sampleRate);
        float peak = 0;
        for (float s : mix) peak = std::max(peak, std::abs(s));
        // Brings the loudest sample to 0.7 of full scale, about 22937 of 32767, whatever the
        // layers summed to; a silent mix gets gain 0 instead of a division by zero.
        float gain = peak > 0 ? 0.7f / peak : 0.0f;
        clip.sampleRate = sampleRate;
        clip.samples.reserve(mix.size());
        for (float s : mix) clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767.0f)));
        break;
    }
    return clip;
}

}  // namespace tumble
