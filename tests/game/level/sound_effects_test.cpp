// The level's sound effects follow what happens: a roll, a rewind, a fall,
// a win and then one star sound per star earned; nothing at the start.

#include "game/level/SoundScript.h"
#include "platform/audio/audio_source.h"
#include "support/level_fixture.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

using testing::LevelFixture;

class SoundEffects : public LevelFixture {
protected:
    SoundScript& Sounds() {
        SoundScript* s = engine.FindObjectOfType<SoundScript>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
};

TEST_F(SoundEffects, RollRewindFallWinAndStars) {
    LoadBuildIndex(2);
    Frames(10);
    for (const char* e : {"roll", "rewind", "fall", "win", "star", "paint", "teleport", "refused"})
        EXPECT_EQ(Sounds().Played(e), 0) << e;

    Press(Key::W);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(Sounds().Played("roll"), 1);
    Press(Key::Z);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(Sounds().Played("rewind"), 1);
    EXPECT_EQ(Sounds().Played("roll"), 1);

    // Off the side of the board.
    Play("AA");
    RunUntilRest();
    EXPECT_EQ(Sounds().Played("fall"), 1);
    EXPECT_EQ(Sounds().Played("knockout"), 0);
}

TEST_F(SoundEffects, AWinSoundsThenEachStar) {
    LoadBuildIndex(2);
    Frames(10);
    Play("WWDW");
    Seconds(3);
    ASSERT_TRUE(Controller().isWin);
    EXPECT_EQ(Sounds().Played("win"), 1);
    EXPECT_EQ(Sounds().Played("star"), 3);
    EXPECT_EQ(Sounds().Played("roll"), 4);
}

// Our own effects volume: 0.8 until the player sets it, clamped, and what
// the next effect plays at.
TEST_F(SoundEffects, EffectsPlayAtTheStoredEffectsVolume) {
    EXPECT_FLOAT_EQ(EffectsVolume(engine.extras()), 0.8f);
    engine.extras().SetFloat(kEffectsVolumeKey, 0.25f);
    LoadBuildIndex(2);
    Frames(10);
    Press(Key::W);
    ASSERT_TRUE(RunUntilRest());
    for (AudioSource* a : Sounds().gameObject().GetComponents<AudioSource>())
        if (a->clip == "roll") {
            EXPECT_FLOAT_EQ(a->volume, 0.25f);
        }
    engine.extras().SetFloat(kEffectsVolumeKey, 7);
    EXPECT_FLOAT_EQ(EffectsVolume(engine.extras()), 1.0f);
}

}  // namespace
}  // namespace tumble
