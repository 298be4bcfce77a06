// Continue on the main menu: hidden on a fresh install, then offers the
// first unlocked level without a star (or the highest unlocked one) and
// opens it.

#include "game/menus/MenuScript.h"
#include "support/level_fixture.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

using testing::LevelFixture;

class ContinueButton : public LevelFixture {};

TEST_F(ContinueButton, PicksTheLevelToPlayNext) {
    SettingsStore& s = engine.settings();
    const int scenes = 10;
    EXPECT_EQ(LevelToContinue(s, scenes), 0) << "nothing played yet";
    struct Case {
        int highest;
        std::vector<std::pair<int, int>> stars;
        int expect;
    };
    const Case cases[] = {
        {3, {{2, 3}}, 3},             // level 1 done: level 2
        {5, {{2, 3}, {4, 1}}, 3},     // a level skipped comes first
        {9, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 3}}, 9},  // all done: the last
        {40, {}, 2},                  // out of range: clamped
    };
    for (const Case& c : cases) {
        s.DeleteAll();
        s.SetInt("Highest Unlocked Scene", c.highest);
        for (auto [level, n] : c.stars) s.SetInt("Stars" + std::to_string(level), n);
        EXPECT_EQ(LevelToContinue(s, scenes), c.expect) << c.highest;
    }
}

TEST_F(ContinueButton, HiddenWithoutProgressAndOpensTheLevel) {
    LoadBuildIndex(0);
    Frames(2);
    ASSERT_NE(Find("UI/Continue"), nullptr);
    EXPECT_FALSE(Find("UI/Continue")->activeSelf());

    engine.settings().SetInt("Highest Unlocked Scene", 4);
    engine.settings().SetInt("Stars2", 3);
    LoadBuildIndex(0);
    Frames(2);
    ASSERT_TRUE(Find("UI/Continue")->activeSelf());
    EXPECT_EQ(Find("UI/Continue/Label")->GetComponent<Text>()->text, "Continue: level 2");
    Find("UI/Continue")->GetComponent<Button>()->Click();
    Frames(2);
    EXPECT_EQ(engine.activeBuildIndex(), 3);
}

}  // namespace
}  // namespace tumble
