// The shipped first level: four supported moves count four.
#include "support/level_fixture.h"

namespace tumble::testing {
namespace {

class FirstLevel : public LevelFixture {};

TEST_F(FirstLevel, FourSupportedMovesCountFour) {
    LoadBuildIndex(2);
    Play("WWDS");
    EXPECT_EQ(PlayerScript::moveCount, 4);
    EXPECT_EQ(PlayerCell(), Vec3Int(1, 1, 1));
    EXPECT_EQ(Player().moveHistory.size(), 4u);
}

}  // namespace
}  // namespace tumble::testing
