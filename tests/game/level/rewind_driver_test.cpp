// The level's rewind driver: one press, one undone move, input held back
// until the level has settled.
#include "support/level_fixture.h"

#include "game/registration.h"

namespace tumble::testing {
namespace {

class RewindDriver : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        LoadSceneJson(LevelScene(Floor(-1, 1, -1, 1)));
        Frame();
    }
    double Now() const { return engine.time.time; }
};

TEST_F(RewindDriver, SecondPressWhileRunningDoesNothingAndOneAfterItWorks) {
    Play("WD");
    Controller().RewindButton();
    EXPECT_FALSE(Controller().allowRewind);
    Frame();
    Controller().RewindButton();
    Frames(3);
    Controller().RewindButton();
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_TRUE(Controller().allowRewind);
    Controller().RewindButton();
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(RewindDriver, PressDuringARollWaitsForItToEndThenUndoesIt) {
    Press(Key::W);
    Frames(3);
    Controller().RewindButton();
    EXPECT_TRUE(PlayerScript::restrictAllInput);
    // The player's step is held until the forward roll has ended and counted.
    for (int i = 0; i < 60 && PlayerScript::moveCount == 0; ++i) {
        EXPECT_EQ(Player().moveHistory.size(), 1u);
        EXPECT_FALSE(PlayerScript::currentlyRewinding);
        Frame();
    }
    ASSERT_EQ(PlayerScript::moveCount, 1);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_TRUE(Player().moveHistory.empty());
}

// The driver waits for the rewind roll to end, then settles 0.2 s: input is
// read again only once the level is at rest, and a key then starts at once.
TEST_F(RewindDriver, InputStaysBlockedUntilTheRollBackHasEndedAndTheLevelSettled) {
    Play("W");
    Controller().RewindButton();
    EXPECT_TRUE(PlayerScript::restrictAllInput);
    double stepAt = -1;
    while (stepAt < 0 && Now() < 1) {
        Frame();
        if (Player().moveHistory.empty()) stepAt = Now();
        EXPECT_TRUE(PlayerScript::restrictAllInput);
    }
    ASSERT_GE(stepAt, 0);
    input.PressKey(Key::S, 5);  // pressed 0.1 s after the step: not read
    while (Player().rolling || Now() < stepAt + 0.2 - 1e-6) {
        EXPECT_TRUE(PlayerScript::restrictAllInput) << "at " << Now() - stepAt << " s";
        EXPECT_FALSE(Controller().allowRewind);
        Frame();
    }
    ASSERT_TRUE(RunUntilRest());
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    EXPECT_TRUE(Controller().allowRewind);
    EXPECT_EQ(PlayerScript::moveCount, 0);
    Press(Key::D);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 0));
    EXPECT_EQ(PlayerScript::moveCount, 1);
}

TEST_F(RewindDriver, RewindWithNothingToUndoStillHoldsInputForTheSettleTime) {
    Controller().RewindButton();
    Frames(6);
    EXPECT_TRUE(PlayerScript::restrictAllInput);
    Seconds(0.3f);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    EXPECT_TRUE(Controller().allowRewind);
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(Player().transform().rotation(), Quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace tumble::testing
