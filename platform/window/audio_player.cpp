#include "platform/window/audio_player.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/effect_synth.h"
#include "platform/scene/engine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>

namespace tumble {

namespace {
#ifdef __EMSCRIPTEN__
// The page has no threads: the loop is made on the first frame that wants
// music, at a lower rate to keep that frame short.
constexpr int kSampleRate = 22050;
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr int kSampleRate = 44100;
constexpr std::launch kLaunch = std::launch::async;
#endif
constexpr float kMasterGain = 0.8f;
}  // namespace

AudioPlayer::AudioPlayer() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    pending_ = std::async(kLaunch, [this] { return SynthesiseMusicLoop(kSampleRate, &cancel_); });
}

AudioPlayer::~AudioPlayer() {
    cancel_ = true;
    if (pending_.valid()) pending_.wait();
    if (!context_) return;
    for (Voice& v : voices_) {
        alSourceStop(v.id);
        alDeleteSources(1, &v.id);
    }
    if (musicBuffer_) alDeleteBuffers(1, &musicBuffer_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AudioPlayer::MusicReady() {
    if (musicBuffer_) return true;
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
    PcmLoop pcm = pending_.get();
    if (pcm.samples.empty()) return false;
    alGenBuffers(1, &musicBuffer_);
    alBufferData(musicBuffer_, AL_FORMAT_STEREO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &musicBuffer_);
        musicBuffer_ = 0;
        return false;
    }
    return true;
}

void AudioPlayer::Update(Engine& engine) {
    std::vector<AudioSource*> live;
    for (AudioSource* s : engine.FindComponents<AudioSource>())
        if (s->enabled && !s->gameObject().isMarkedForDestroy()) live.push_back(s);

    // Voices whose source went away or was hidden stop.
    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* s = it->source.Get();
        if (s && std::find(live.begin(), live.end(), s) != live.end()) {
            ++it;
            continue;
        }
        if (s) s->isPlaying = false;
        if (context_) {
            alSourceStop(it->id);
            alDeleteSources(1, &it->id);
        }
        it = voices_.erase(it);
    }

    for (AudioSource* s : live) {
        if (s->clip != "music") {
            if (IsEffectName(s->clip)) continue;  // EffectPlayer's
            if (unknownClips_.insert(s->clip).second) engine.log.Log("no sound named \"" + s->clip + "\"");
            continue;
        }
        auto v = std::find_if(voices_.begin(), voices_.end(), [s](const Voice& x) { return x.source.Get() == s; });
        if (v == voices_.end()) {
            if (!s->playOnAwake) continue;
            if (!context_) {
                s->isPlaying = true;  // silent, but the game sees it playing
                voices_.push_back({s->gameObject().RefTo(s), 0});
                continue;
            }
            if (!MusicReady()) continue;
            Voice nv{s->gameObject().RefTo(s), 0};
            alGenSources(1, &nv.id);
            alSourcei(nv.id, AL_BUFFER, static_cast<ALint>(musicBuffer_));
            alSourcei(nv.id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
            alSourcef(nv.id, AL_GAIN, std::clamp(s->volume, 0.0f, 1.0f) * kMasterGain);
            alSourcePlay(nv.id);
            s->isPlaying = true;
            voices_.push_back(nv);
            continue;
        }
        if (context_) {
            alSourcef(v->id, AL_GAIN, std::clamp(s->volume, 0.0f, 1.0f) * kMasterGain);
            ALint state = 0;
            alGetSourcei(v->id, AL_SOURCE_STATE, &state);
            s->isPlaying = state == AL_PLAYING;
        }
    }
}

}  // namespace tumble
