// The synthesised music loop: its length, its level, a repeat that does not
// click, and the same frames however the rendering is sliced.
#include "platform/audio/music_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tumble {
namespace {

std::vector<int16_t> Render(MusicLoop& loop, size_t frames) {
    std::vector<int16_t> out(frames * MusicLoop::kChannels);
    loop.Render(out.data(), frames);
    return out;
}

TEST(MusicLoop, SixteenBarsStereoAudibleUnclippedAndSeamless) {
    const int rate = 22050;
    MusicLoop loop(rate);
    // 16 bars of 4 beats at 72 per minute.
    EXPECT_NEAR(static_cast<double>(loop.frames()) / rate, 16 * 4 * 60.0 / 72.0, 0.01);

    // Two passes and a little: the second pass is the loop as it repeats.
    const size_t n = loop.frames();
    std::vector<int16_t> first = Render(loop, n), second = Render(loop, n), third = Render(loop, rate);
    double sum2 = 0;
    int peak = 0;
    long sideDifference = 0;
    // The largest step between neighbouring samples inside the loop, per channel.
    int largestStep = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < 2; ++c) {
            int s = second[2 * i + c];
            sum2 += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(s));
            if (i > 0) largestStep = std::max(largestStep, std::abs(s - second[2 * (i - 1) + c]));
        }
        sideDifference += std::abs(second[2 * i] - second[2 * i + 1]);
    }
    double rms = std::sqrt(sum2 / static_cast<double>(2 * n));
    EXPECT_GT(rms, 1500.0);        // clearly audible at full volume
    EXPECT_LT(peak, 30000);        // never clipped
    EXPECT_GT(sideDifference, 0);  // really stereo
    // Going round from the last frame to the first is no bigger a step than
    // the music itself makes: notes ringing past the end carry on at the start.
    for (size_t c = 0; c < 2; ++c) {
        int seam = std::abs(third[c] - second[2 * (n - 1) + c]);
        EXPECT_LE(seam, largestStep / 4) << "channel " << c << ", largest step " << largestStep;
    }
    // Each pass is the same music: once the echo has filled, a second of the
    // third pass matches the second pass's first second.
    int drift = 0;
    for (size_t i = 0; i < third.size(); ++i) drift = std::max(drift, std::abs(third[i] - second[i]));
    EXPECT_LE(drift, 2);
    EXPECT_EQ(loop.position(), 2 * n + rate);
}

TEST(MusicLoop, SlicedRenderingGivesTheSameFrames) {
    const int rate = 8000;
    MusicLoop whole(rate), sliced(rate);
    const size_t total = whole.frames() + 3000;  // across the repeat
    std::vector<int16_t> expected = Render(whole, total);
    std::vector<int16_t> got;
    const size_t sizes[] = {1, 7, 256, 1023, 1024, 1025, 4096};
    for (size_t k = 0; got.size() < expected.size(); ++k) {
        size_t count = std::min(sizes[k % std::size(sizes)], (expected.size() - got.size()) / 2);
        std::vector<int16_t> part = Render(sliced, count);
        got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(MusicLoop, BadRateRendersSilence) {
    MusicLoop loop(0);
    EXPECT_EQ(loop.frames(), 0u);
    std::vector<int16_t> out(64, 5);
    loop.Render(out.data(), 32);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace tumble
