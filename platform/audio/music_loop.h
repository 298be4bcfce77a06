#pragma once
// The game's music: a calm loop synthesised in code (soft pad chords, a
// round bass and a quiet plucked arpeggio with an echo), 16 bars at 72
// beats per minute, about 53 seconds. It is made as it plays, a slice at a
// time, so nothing waits for the whole loop and it is never held whole:
// Render gives the next frames, and after the loop's last frame comes its
// first again. Notes that ring past the loop's end carry on into its start,
// and the echo runs on across the repeat, so the loop has no seam.
//
// Samples are interleaved stereo, 16-bit signed, peaking well below full
// scale. The same frames come out however the rendering is sliced.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tumble {

class MusicLoop {
public:
    // A rate of 0 or less makes a loop of no frames that renders silence.
    explicit MusicLoop(int sampleRate);

    int sampleRate() const { return rate_; }
    static constexpr int kChannels = 2;
    // Frames in one pass of the loop.
    size_t frames() const { return frames_; }
    // Frames rendered so far, over every pass.
    uint64_t position() const { return rendered_; }

    // Writes the next `count` frames (count * 2 samples) to `out`.
    void Render(int16_t* out, size_t count);

private:
    enum class Kind { Pad, Bass, Pluck };
    struct Note {
        Kind kind;
        size_t first;  // frame in the loop where it starts
        size_t count;  // frames it sounds, wrapping past the loop's end
        float gainLeft, gainRight;
        float amp, freq, hold;
    };
    float Voice(const Note& n, float t) const;
    void MixDry(size_t at, size_t count);

    int rate_ = 0;
    size_t frames_ = 0;
    std::vector<Note> notes_;
    // Dry mix of the slice being rendered.
    std::vector<float> left_, right_;
    // The echo's delay lines and the low-pass filter's state, carried from
    // slice to slice and pass to pass.
    std::vector<float> delayLeft_, delayRight_;
    size_t delayPos_ = 0;
    float lowLeft_ = 0, lowRight_ = 0, alpha_ = 0;
    uint64_t rendered_ = 0;
};

}  // namespace tumble
