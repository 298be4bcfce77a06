/*
 * Turns rises in an AudioSource's play counter into one-shot sounds. Update compares the counters
 * with those stored by its previous call, fetches the effect's buffer, synthesising it on first
 * use, and starts it on the next voice of a ring. Without an OpenAL context, or when the voices
 * cannot be generated, live_ stays false and Update tracks the counters but plays nothing.
 */
#include "platform/window/effect_player.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/effect_synth.h"
#include "platform/scene/engine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace tumble {

namespace {
constexpr int kSampleRate = 22050;
constexpr size_t kVoices = 8;
constexpr float kMasterGain = 0.8f;
}  // namespace

EffectPlayer::EffectPlayer() {
    if (!alcGetCurrentContext()) return;
    voices_.resize(kVoices, 0);
    alGenSources(static_cast<ALsizei>(kVoices), voices_.data());
    live_ = alGetError() == AL_NO_ERROR;
    if (!live_) voices_.clear();
}

EffectPlayer::~EffectPlayer() {
    if (!live_) return;
    // Voices go before buffers: OpenAL does not delete a buffer that is still attached to a
    // source.
    for (unsigned int v : voices_) alSourceStop(v);
    alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    for (auto& [name, b] : buffers_)
        if (b) alDeleteBuffers(1, &b);
}

unsigned int EffectPlayer::Buffer(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second;
    unsigned int b = 0;
    PcmClip clip = SynthesiseEffect(name, kSampleRate);
    if (!clip.samples.empty()) {
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
                     clip.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            b = 0;
        }
    }
    // A failure is stored too, as 0, so an effect that gave no buffer is not synthesised again.
    buffers_[name] = b;
    return b;
}

void EffectPlayer::Update(Engine& engine) {
    std::vector<std::pair<Ref<AudioSource>, int>> now;
    for (AudioSource* s : engine.FindComponents<AudioSource>()) {
        if (!s->enabled || s->gameObject().isMarkedForDestroy() || !IsEffectName(s->clip)) continue;
        auto old = std::find_if(seen_.begin(), seen_.end(), [s](const auto& p) { return p.first.Get() == s; });
        // A source met for the first time takes its current count as the baseline: one arriving
        // with 3 plays stays silent until it reaches 4.
        int before = old == seen_.end() ? s->plays : old->second;
        now.push_back({s->gameObject().RefTo(s), s->plays});
        if (s->plays <= before) continue;
#ifdef __EMSCRIPTEN__
        // A phone's buzz for the two moments that matter, where the browser offers it.
        if (s->clip == "knockout") EM_ASM(if (navigator.vibrate) navigator.vibrate(180););
        if (s->clip == "win") EM_ASM(if (navigator.vibrate) navigator.vibrate(250););
#endif
        if (!live_) continue;
        unsigned int b = Buffer(s->clip);
        if (!b) continue;
        unsigned int v = voices_[next_];
        next_ = (next_ + 1) % voices_.size();
        // A playing source does not accept a new AL_BUFFER, so the voice is stopped first.
        alSourceStop(v);
        alSourcei(v, AL_BUFFER, static_cast<ALint>(b));
        alSourcef(v, AL_GAIN, std::clamp(s->volume, 0.0f, 1.0f) * kMasterGain);
        alSourcePlay(v);
    }
    seen_ = std::move(now);
}

}  // namespace tumble
