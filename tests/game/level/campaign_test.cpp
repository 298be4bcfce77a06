// Every shipped level: its recorded solution wins with three stars, its
// three-star limit is exactly the moves that solution uses, and the level
// controller's table holds the level's own thresholds (tools/sync_campaign.py),
// and level select has its preview picture (--capture-previews).
#include "game/level/LevelState.h"
#include "support/level_fixture.h"

#include <filesystem>

namespace tumble::testing {
namespace {

std::string Content() { return std::string(TUMBLE_SOURCE_DIR) + "/data"; }

// Levels start at build index 2, so a build list of 5 files yields 2, 3 and 4. The same offset of
// 2 gives a level's row in the thresholds table.
std::vector<int> LevelIndexes() {
    std::vector<int> out;
    int n = static_cast<int>(ContentLoader::LoadBuildList(Content()).size());
    for (int i = 2; i < n; ++i) out.push_back(i);
    return out;
}

class Campaign : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Campaign, RecordedSolutionWinsWithThreeStarsAtTheLimit) {
    const int index = GetParam();
    const std::string file = ContentLoader::LoadBuildList(Content())[static_cast<size_t>(index)];
    Json doc = ContentLoader::ReadJson(Content() + "/scenes/" + file);
    ASSERT_TRUE(doc.contains("name") && doc["name"].is_string()) << file;
    ASSERT_TRUE(doc.contains("solution") && doc["solution"].is_string()) << file;
    ASSERT_TRUE(doc.contains("bestNumMoves") && doc["bestNumMoves"].is_array() && doc["bestNumMoves"].size() == 2) << file;
    const int threeStars = doc["bestNumMoves"][0].get<int>();
    const int twoStars = doc["bestNumMoves"][1].get<int>();
    EXPECT_LT(threeStars, twoStars) << file;
    const std::string preview = Content() + "/textures/" + std::to_string(index) + ".png";
    // The order matters: file_size throws on a path that does not exist, so the regular-file check
    // has to short-circuit it.
    EXPECT_TRUE(std::filesystem::is_regular_file(preview) && std::filesystem::file_size(preview) > 0)
        << file << ": no preview " << preview << " (tumble --capture-previews)";

    // Loaded before the table is read, because the row checked is the one the running controller
    // holds, not the one in the level file.
    LoadBuildIndex(index);
    const std::vector<Vec2>& table = Controller().bestNumMoves;
    // An assertion rather than an expectation: a table that is too short must stop the test before
    // the next line indexes past its end. Build index 2 reads row 0, index 3 row 1.
    ASSERT_LT(static_cast<size_t>(index - 2), table.size()) << file << ": run tools/sync_campaign.py";
    EXPECT_EQ(table[static_cast<size_t>(index - 2)], Vec2(threeStars, twoStars)) << file << ": run tools/sync_campaign.py";

    Play(doc["solution"].get<std::string>());
    Json state = DumpLevelState(engine, false);
    EXPECT_EQ(state["isWin"], true) << file;
    EXPECT_EQ(state["stars"], 3) << file;
    EXPECT_EQ(PlayerScript::moveCount, threeStars) << file << ": the limit must be the moves the solution uses";
}

// The generator reads the build list before the tests run. Test names may hold only letters,
// digits and underscores, so the index names the test, not the file.
INSTANTIATE_TEST_SUITE_P(Levels, Campaign, ::testing::ValuesIn(LevelIndexes()),
                         [](const ::testing::TestParamInfo<int>& param) { return "BuildIndex" + std::to_string(param.param); });

}  // namespace
}  // namespace tumble::testing
