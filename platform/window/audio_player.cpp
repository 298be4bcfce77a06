#include "platform/window/audio_player.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/effect_synth.h"
#include "platform/scene/engine.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#endif

#include <algorithm>

namespace tumble {

namespace {
#ifdef __EMSCRIPTEN__
// The page's frames are shared with the browser's own work and can stall
// for a moment (a level loading): a lower rate, a longer queue.
constexpr int kSampleRate = 22050;
constexpr int kBuffers = 12;
#else
constexpr int kSampleRate = 44100;
constexpr int kBuffers = 8;
#endif
// About 46 ms a slice: a frame's share of synthesis stays around a
// millisecond, and a full queue holds the better part of half a second.
constexpr size_t kSliceFrames = static_cast<size_t>(kSampleRate) * 46 / 1000;
constexpr float kMasterGain = 0.8f;
}  // namespace

AudioPlayer::AudioPlayer() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return;
#ifdef __EMSCRIPTEN__
    const ALCint* attributes = nullptr;
#else
    // No effect sends: nothing here uses them, and each of the context's
    // voices (it makes a few hundred at once) would carry their state.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    slice_.resize(kSliceFrames * MusicLoop::kChannels);
}

AudioPlayer::~AudioPlayer() {
    if (!context_) return;
    for (Voice& v : voices_) StopVoice(v);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool AudioPlayer::StartVoice(Voice& v) {
    alGetError();
    alGenSources(1, &v.id);
    v.buffers.assign(kBuffers, 0);
    alGenBuffers(kBuffers, v.buffers.data());
    v.idle = v.buffers;
    if (alGetError() != AL_NO_ERROR) {
        StopVoice(v);
        return false;
    }
    v.music = std::make_unique<MusicLoop>(kSampleRate);
    Feed(v, 1);
    alSourcePlay(v.id);
    v.underway = true;
    return alGetError() == AL_NO_ERROR;
}

void AudioPlayer::Feed(Voice& v, int slices) {
    ALint done = 0;
    alGetSourcei(v.id, AL_BUFFERS_PROCESSED, &done);
    while (done-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.id, 1, &b);
        v.idle.push_back(b);
    }
    for (int i = 0; i < slices && !v.idle.empty(); ++i) {
        size_t frames = kSliceFrames;
        if (!v.loop) {
            // One pass and no more.
            uint64_t left = v.music->position() < v.music->frames() ? v.music->frames() - v.music->position() : 0;
            frames = static_cast<size_t>(std::min<uint64_t>(frames, left));
        }
        if (frames == 0) return;
        v.music->Render(slice_.data(), frames);
        ALuint b = v.idle.back();
        v.idle.pop_back();
        alBufferData(b, AL_FORMAT_STEREO16, slice_.data(),
                     static_cast<ALsizei>(frames * MusicLoop::kChannels * sizeof(int16_t)), kSampleRate);
        alSourceQueueBuffers(v.id, 1, &b);
    }
}

void AudioPlayer::StopVoice(Voice& v) {
    if (!context_) return;
    if (v.id) {
        alSourceStop(v.id);
        alSourcei(v.id, AL_BUFFER, 0);  // gives every queued buffer back
        alDeleteSources(1, &v.id);
    }
    if (!v.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
    v.buffers.clear();
    v.idle.clear();
    v.id = 0;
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
        StopVoice(*it);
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
            Voice nv;
            nv.source = s->gameObject().RefTo(s);
            nv.loop = s->loop;
            if (context_ && !StartVoice(nv)) {
                StopVoice(nv);
                continue;
            }
            s->isPlaying = true;  // without a device silent, but the game sees it playing
            voices_.push_back(std::move(nv));
            v = voices_.end() - 1;
        }
        if (!context_ || !v->id) continue;
        alSourcef(v->id, AL_GAIN, std::clamp(s->volume, 0.0f, 1.0f) * kMasterGain);
        // A slice a frame keeps up; two once the queue is half drained.
        Feed(*v, static_cast<int>(v->idle.size()) * 2 >= kBuffers ? 2 : 1);
        ALint state = 0, queued = 0;
        alGetSourcei(v->id, AL_SOURCE_STATE, &state);
        alGetSourcei(v->id, AL_BUFFERS_QUEUED, &queued);
        // Ran dry after a long frame: carry on where the music got to.
        if (state != AL_PLAYING && queued > 0 && v->underway) {
            alSourcePlay(v->id);
            state = AL_PLAYING;
        }
        s->isPlaying = state == AL_PLAYING;
    }
}

}  // namespace tumble
