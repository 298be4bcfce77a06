#pragma once
// Plays the engine's audio sources through OpenAL. Call Update once a frame:
// every shown, enabled AudioSource whose clip is "music" plays the game's
// synthesised loop (starting by itself when playOnAwake is set), at its
// `volume` (0..1) as it is that frame. A source that is hidden or gone
// stops. The loop is synthesised on a worker thread at start-up, so music
// begins a moment after the first frame instead of delaying it (in the
// browser, without threads, on the first frame that wants it).
//
// Without a sound device everything here is silent and nothing fails.

#include "platform/audio/music_loop.h"
#include "platform/scene/ref.h"

#include <atomic>
#include <future>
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
    };
    bool MusicReady();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::atomic<bool> cancel_{false};
    std::future<PcmLoop> pending_;
    unsigned int musicBuffer_ = 0;
    std::vector<Voice> voices_;
    std::unordered_set<std::string> unknownClips_;
};

}  // namespace tumble
