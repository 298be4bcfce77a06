// The synthesised music loop: its length, its level, and a seam that does
// not click when it repeats.
#include "platform/audio/music_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tumble {
namespace {

TEST(MusicLoop, SixteenBarsStereoAudibleUnclippedAndSeamless) {
    const int rate = 22050;
    PcmLoop loop = SynthesiseMusicLoop(rate);
    ASSERT_EQ(loop.channels, 2);
    // 16 bars of 4 beats at 72 per minute.
    EXPECT_NEAR(static_cast<double>(loop.frames()) / rate, 16 * 4 * 60.0 / 72.0, 0.01);

    const size_t n = loop.frames();
    double sum2 = 0;
    int peak = 0;
    long sideDifference = 0;
    // The largest step between neighbouring samples inside the loop, per channel.
    int largestStep = 0;
    for (size_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < 2; ++c) {
            int s = loop.samples[2 * i + c];
            sum2 += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(s));
            if (i > 0) largestStep = std::max(largestStep, std::abs(s - loop.samples[2 * (i - 1) + c]));
        }
        sideDifference += std::abs(loop.samples[2 * i] - loop.samples[2 * i + 1]);
    }
    double rms = std::sqrt(sum2 / static_cast<double>(2 * n));
    EXPECT_GT(rms, 1500.0);       // clearly audible at full volume
    EXPECT_LT(peak, 30000);       // never clipped
    EXPECT_GT(sideDifference, 0); // really stereo
    // Going from the last frame back to the first is no bigger a step than
    // the music itself makes: notes ringing past the end carry on at the start.
    for (size_t c = 0; c < 2; ++c) {
        int seam = std::abs(loop.samples[c] - loop.samples[2 * (n - 1) + c]);
        EXPECT_LE(seam, largestStep / 4) << "channel " << c << ", largest step " << largestStep;
    }
}

TEST(MusicLoop, CancelledOrBadRateGivesNothing) {
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(SynthesiseMusicLoop(8000, &cancel).samples.empty());
    EXPECT_TRUE(SynthesiseMusicLoop(0).samples.empty());
}

}  // namespace
}  // namespace tumble
