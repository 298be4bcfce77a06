// A move started in the tenth of a second after a landing is not overtaken
// by the landing's delayed release of the player.
#include "support/level_fixture.h"

namespace tumble::testing {
namespace {

class LandingRelease : public LevelFixture {};

TEST_F(LandingRelease, MovesRightAfterALandingNeverOverlap) {
    // Start on a ledge at height 2; the floor below is at height 0.
    std::vector<Vec3Int> tiles = Floor(0, 4, 1, 1, 0);
    tiles.push_back({0, 2, 0});
    LoadSceneJson(LevelScene(tiles, R"({"spawnPos": [0, 3, 0]})"));
    Frame();
    input.PressKey(Key::W);
    // Fall, land, then press D on the first frame the player is idle again.
    bool pressedAfterLanding = false;
    int rolls = 0;
    for (int i = 0; i < 600 && rolls < 3; ++i) {
        if (PlayerScript::allowRotate && !PlayerScript::isFall && PlayerScript::moveQueue.empty() &&
            PlayerCell().y == 1) {
            input.PressKey(Key::D);
            pressedAfterLanding = true;
            ++rolls;
        }
        Frame();
        // Never two rolls at once: the history never runs ahead of the count by more than one.
        ASSERT_LE(static_cast<int>(Player().moveHistory.size()) - PlayerScript::moveCount, 1) << "frame " << i;
    }
    ASSERT_TRUE(pressedAfterLanding);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 1 + rolls);
    EXPECT_EQ(PlayerCell(), Vec3Int(rolls, 1, 1));
}

}  // namespace
}  // namespace tumble::testing
