// The shipped path and collapsing-tile levels: each stored solution wins
// with three stars through the devices it is built around.
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "platform/data/content_loader.h"
#include "support/level_fixture.h"
#include "support/shipped_level.h"

namespace tumble::testing {
namespace {

class PathLevels : public LevelFixture {
protected:
    static int BuildIndex(const std::string& file) { return BuildIndexOf(file); }
    static std::string Solution(const std::string& file) { return StoredSolution(file); }
};

TEST_F(PathLevels, TheStoredSolutionsWinWithThreeStars) {
    struct Case {
        const char* file;
        int fallenTiles;
    };
    // "Dead weight": a block left on the hold button keeps the bridge up.
    // "Crumbling way": the way out collapses behind the cube; a button at
    // its end raises the way back.
    for (Case c : {Case{"level-08.json", 0}, Case{"level-09.json", 5}}) {
        SCOPED_TRACE(c.file);
        ResetGameStatics();
        LoadBuildIndex(BuildIndex(c.file));
        std::string moves = Solution(c.file);
        ASSERT_FALSE(moves.empty());
        Play(moves);
        Json state = DumpLevelState(engine);
        EXPECT_EQ(state["isWin"], true);
        EXPECT_EQ(state["stars"], 3);
        EXPECT_EQ(PlayerScript::moveCount, static_cast<int>(moves.size()));
        ASSERT_EQ(state["paths"].size(), 1u);
        EXPECT_EQ(state["paths"][0]["currentlyEnabled"], true);
        int fallen = 0;
        for (const Json& t : state["collapsingTiles"]) fallen += t["fallen"].get<bool>() ? 1 : 0;
        EXPECT_EQ(fallen, c.fallenTiles);
    }
}

TEST_F(PathLevels, EachRewindAlongTheSolutionGivesBackTheStateOneMoveEarlier) {
    for (const char* file : {"level-08.json", "level-09.json"}) {
        SCOPED_TRACE(file);
        ResetGameStatics();
        LoadBuildIndex(BuildIndex(file));
        std::string moves = Solution(file);
        moves.pop_back();  // the winning roll blocks the rewind
        Frames(2);          // the first frames build the paths and place the tiles
        auto snapshot = [&] {
            Json s = DumpLevelState(engine, false);
            return Json{{"moveCount", s["moveCount"]}, {"player", s["player"]},   {"walkable", s["walkable"]},
                        {"paths", s["paths"]},         {"blocks", s["blocks"]},   {"collapsingTiles", s["collapsingTiles"]}};
        };
        std::vector<Json> after{snapshot()};
        for (char c : moves) {
            Play(std::string(1, c));
            after.push_back(snapshot());
        }
        for (size_t k = moves.size(); k-- > 0;) {
            SCOPED_TRACE(k);
            Play("Z");
            EXPECT_EQ(snapshot(), after[k]);
        }
    }
}

TEST_F(PathLevels, WithTheBlockPushedOffTheButtonTheBridgeFallsWhenTheCubeStepsOff) {
    LoadBuildIndex(BuildIndex("level-08.json"));
    // The second push drives the block over the edge and puts the cube on the button.
    Play("AASS");
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
    EXPECT_EQ(DumpLevelState(engine)["paths"][0]["currentlyEnabled"], true);
    Play("W");
    EXPECT_EQ(DumpLevelState(engine)["paths"][0]["currentlyEnabled"], false);
}

}  // namespace
}  // namespace tumble::testing
