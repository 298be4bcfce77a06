// The shipped second level: its stored solution pushes the block through
// the only corridor and wins with three stars; the other way is guarded by
// a spike of the cube's colour.
#include "game/board/block_scene.h"
#include "game/level/LevelState.h"
#include "support/shipped_level.h"

namespace tumble::testing {
namespace {

class LevelTwo : public BlockFixture {
protected:
    std::string Solution() { return StoredSolution("level-02.json"); }
};

TEST_F(LevelTwo, TheStoredSolutionWinsWithThreeStars) {
    LoadBuildIndex(3);
    Play(Solution());
    Json state = DumpLevelState(engine);
    EXPECT_EQ(state["isWin"], true);
    EXPECT_EQ(state["stars"], 3);
    EXPECT_EQ(PlayerScript::moveCount, static_cast<int>(Solution().size()));
    // The block was pushed on every roll through the corridor and left the board.
    ASSERT_EQ(state["blocks"].size(), 1u);
    EXPECT_EQ(state["blocks"][0]["isFall"], true);
    EXPECT_EQ(state["blocks"][0]["history"].size(), 3u);
}

TEST_F(LevelTwo, TheWayAroundTheBlockEndsOnTheSpike) {
    LoadBuildIndex(3);
    Play("WDDDD");
    input.PressKey(Key::W);
    Frame();
    Seconds(0.5f);
    EXPECT_TRUE(PlayerScript::isFall);
    EXPECT_FALSE(Controller().isWin);
}

}  // namespace
}  // namespace tumble::testing
