#pragma once
// Plays the engine's audio sources through OpenAL. Call Update once a frame:
// every shown, enabled AudioSource whose clip is "music" plays the game's
// synthesised loop (starting by itself when playOnAwake is set), at its
// `volume` (0..1) as it is that frame. A source that is hidden or gone
// stops. The music is made as it plays and streamed through a few small
// buffers: each Update tops the queue up by a slice or two, so no frame
// waits for the whole loop, and the first sound comes on the first Update.
//
// Without a sound device everything here is silent and nothing fails.

#include "platform/audio/music_loop.h"
#include "platform/scene/ref.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace tumble {

class AudioSource;
class Engine;

class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void Update(Engine& engine);
    bool hasDevice() const { return context_ != nullptr; }

private:
    struct Voice {
        Ref<AudioSource> source;
        unsigned int id = 0;
        std::unique_ptr<MusicLoop> music;
        std::vector<unsigned int> buffers;  // all of its own
        std::vector<unsigned int> idle;     // those not in the source's queue
        bool loop = true;
        bool underway = false;  // told to play
    };
    bool StartVoice(Voice& v);
    // Takes back the buffers played and queues up to `slices` more slices
    // (none past the end of a source that does not loop).
    void Feed(Voice& v, int slices);
    void StopVoice(Voice& v);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::vector<Voice> voices_;
    std::vector<int16_t> slice_;
    std::unordered_set<std::string> unknownClips_;
};

}  // namespace tumble
