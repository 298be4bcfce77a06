// The --moves driver gives each letter only once its control answers (a save
// or load first of all waits for the save glue), and a letter that can never
// be given ends the run with a reason instead of being dropped in silence.
#include "game/level/MoveDriver.h"
#include "game/persistence/SaveController.h"
#include "platform/storage/file_util.h"
#include "support/level_fixture.h"

namespace tumble::testing {
namespace {

class MoveDriverTest : public LevelFixture {};

TEST_F(MoveDriverTest, ASaveOrLoadAsTheFirstLetterIsGiven) {
    LoadBuildIndex(2);
    Play("KW");
    EXPECT_TRUE(FileExists(SaveController::PathOf(engine.dataDir, 2))) << "the first letter saved";
    EXPECT_EQ(PlayerScript::moveCount, 1);

    // A fresh start of the level, loading at once: the saved record (no moves) comes back.
    LoadBuildIndex(2);
    Play("LW");
    EXPECT_EQ(PlayerScript::moveCount, 1);
    bool loaded = false;
    for (const std::string& line : engine.log.Lines()) loaded = loaded || line == "load";
    EXPECT_TRUE(loaded);
}

TEST_F(MoveDriverTest, ALetterThatCanNeverBeGivenEndsTheRunWithAReason) {
    LoadBuildIndex(2);
    MoveDriver driver("WY", input);  // nothing was undone, so there is nothing to redo
    bool finished = false;
    for (int i = 0; i < 60 * 30 && !finished; ++i) {
        driver.BeforeFrame(engine);
        Frame();
        finished = driver.Finished(engine);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_NE(driver.failure().find("gave up on 'Y' at position 1"), std::string::npos) << driver.failure();
}

}  // namespace
}  // namespace tumble::testing
