// The synthesised effects: every name makes a short, audible clip below
// full scale, the same each time; an unknown name makes none.

#include "platform/audio/effect_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tumble {
namespace {

TEST(EffectSynth, EveryEffectIsShortAudibleAndTheSameEachTime) {
    ASSERT_EQ(EffectNames().size(), 13u);
    for (const std::string& name : EffectNames()) {
        SCOPED_TRACE(name);
        PcmClip clip = SynthesiseEffect(name, 22050);
        EXPECT_EQ(clip.sampleRate, 22050);
        EXPECT_GT(clip.seconds(), 0.05);
        EXPECT_LT(clip.seconds(), 1.0);
        int peak = 0;
        for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 16000);
        EXPECT_LT(peak, 24000);
        // It ends quietly, with no click.
        EXPECT_LT(std::abs(static_cast<int>(clip.samples.back())), 2000);
        EXPECT_EQ(SynthesiseEffect(name, 22050).samples, clip.samples);
    }
}

TEST(EffectSynth, UnknownNamesAndRatesGiveNothing) {
    EXPECT_FALSE(IsEffectName("music"));
    EXPECT_TRUE(IsEffectName("roll"));
    EXPECT_TRUE(SynthesiseEffect("music", 22050).samples.empty());
    EXPECT_TRUE(SynthesiseEffect("roll", 0).samples.empty());
}

}  // namespace
}  // namespace tumble
