// A save record is checked whole against the level before any of it is
// restored: each member out of what the level can hold is refused with one
// log line naming it, "NOT FOUND" follows, and the level is left as it was.
#include "game/level/LevelState.h"
#include "game/persistence/SaveController.h"
#include "game/persistence/SaveRecordCheck.h"
#include "support/level_fixture.h"

#include <climits>
#include <functional>

namespace tumble::testing {
namespace {

class SaveRecordCheckTest : public LevelFixture {
protected:
    // Floor x 0..2, z 0..2 at height 0; the cube spawned at (0,1,0).
    void SetUp() override {
        LevelFixture::SetUp();
        LoadSceneJson(LevelScene(Floor(0, 2, 0, 2), R"({"spawnPos": [0, 1, 0]})"));
        Frames(2);
    }
    // The cube one move forward, at (0,1,1); a block at rest at (2,1,2)
    // pushed once at move 0, and one out of play beside the board.
    static SaveInfo Good() {
        SaveInfo info;
        info.playerPosition = {0, 1, 1};
        info.moveCount = 1;
        info.playerMoveHistory_Directions = {static_cast<int32_t>(Direction::Forward)};
        info.playerMoveHistory_heights = {1};
        info.playerMoveHistory_playerColorIndexes = {0};
        info.moveablesInfo = "0,2_1_2,0,0,0,-2:0,2,0,0,1;0,4_-3_1,0,1,0,-2";
        return info;
    }
    // Saves the record, loads it through the level's load control; true if it was applied.
    bool Loads(const SaveInfo& info) {
        EXPECT_TRUE(SaveController::SaveGame(engine.dataDir, 2, info, engine.log));
        engine.log.Clear();
        Play("L");
        for (const std::string& line : engine.log.Lines())
            if (line == "NOT FOUND") return false;
        return true;
    }
    // The level's state, less where the pause before the load saw the cube.
    Json State() {
        Json s = DumpLevelState(engine, false);
        s["statics"].erase("posAtPause");
        return s;
    }
    std::string Refusal() const {
        for (const std::string& line : engine.log.Lines())
            if (line.rfind("save file refused: ", 0) == 0) return line;
        return {};
    }
};

TEST_F(SaveRecordCheckTest, EachMemberOutOfRangeIsRefusedAndTheLevelKept) {
    const std::string blocks = Good().moveablesInfo;
    std::string many;
    for (int i = 0; i < 1001; ++i) many += (i ? ";" : "") + std::string("0,4_-3_1,0,1,0,-2");
    struct Case {
        const char* what;
        std::function<void(SaveInfo&)> spoil;
        const char* fault;  // in the log line
    } cases[] = {
        {"moveCount INT_MAX", [](SaveInfo& s) { s.moveCount = INT_MAX; }, "moveCount 2147483647 does not match"},
        {"moveCount -1000", [](SaveInfo& s) { s.moveCount = -1000; }, "moveCount -1000 is negative"},
        {"moveCount far past the history", [](SaveInfo& s) { s.moveCount = 5; }, "does not match the player's 1 history"},
        {"cube at INT_MAX", [](SaveInfo& s) { s.playerPosition = {INT_MAX, 1, 1}; }, "playerPosition (2147483647, 1, 1) is outside"},
        {"cube a billion up", [](SaveInfo& s) { s.playerPosition = {0, 1000000000, 1}; }, "playerPosition (0, 1000000000, 1) is outside"},
        {"cube below the lowest height", [](SaveInfo& s) { s.playerPosition = {0, -31, 1}; }, "playerPosition (0, -31, 1) is outside"},
        {"cube far beside the board", [](SaveInfo& s) { s.playerPosition = {11, 1, 1}; }, "playerPosition (11, 1, 1) is outside"},
        {"cube colour", [](SaveInfo& s) { s.playerCurrentColorIndex = 1000; }, "playerCurrentColorIndex 1000"},
        {"falling while standing", [](SaveInfo& s) { s.playerIsFall = true; }, "playerIsFall is set but the player stands"},
        {"history height", [](SaveInfo& s) { s.playerMoveHistory_heights = {1000000000}; }, "player history height 1000000000"},
        {"history colour", [](SaveInfo& s) { s.playerMoveHistory_playerColorIndexes = {-1}; }, "player history colour"},
        {"teleport cell a billion away",
         [](SaveInfo& s) { s.teleportHistoryKeys = {1}, s.teleportHistoryValues = {1000000000, 1, 0}; },
         "teleport cell (1000000000, 1, 0) is outside"},
        {"teleport move", [](SaveInfo& s) { s.teleportHistoryKeys = {-1}, s.teleportHistoryValues = {0, 1, 0}; },
         "teleport history move -1 is negative"},
        {"block far up", [](SaveInfo& s) { s.moveablesInfo = "0,2_500_2,0,0,0,-2"; }, "block 0 (2, 500, 2) is outside"},
        {"fallen block far beside", [](SaveInfo& s) { s.moveablesInfo = "0,40_-3_1,0,1,0,-2"; }, "block 0 (40, -3, 1) is outside"},
        {"two blocks in one cell", [](SaveInfo& s) { s.moveablesInfo = "0,2_1_2,0,0,0,-2;1,2_1_2,90,0,0,-2"; },
         "block 1 shares its cell (2, 1, 2)"},
        {"a thousand and one blocks", [many](SaveInfo& s) { s.moveablesInfo = many; }, "1001 blocks, more than 1000"},
        {"block colour", [](SaveInfo& s) { s.moveablesInfo = "0,2_1_2,0,0,70,-2"; }, "block 0 has no colour 70"},
        {"block made before the start", [](SaveInfo& s) { s.moveablesInfo = "0,2_1_2,0,0,0,-7"; }, "block 0 was made at move -7"},
        {"block history move", [](SaveInfo& s) { s.moveablesInfo = "0,2_1_2,0,0,0,-2:-2,2,0,0,1"; }, "block 0 history move -2"},
        {"block history height", [](SaveInfo& s) { s.moveablesInfo = "0,2_1_2,0,0,0,-2:0,2,0,0,-1000000000"; },
         "block 0 history height -1000000000"},
        {"block turned", [](SaveInfo& s) { s.moveablesInfo = "0,2_1_2,100000,0,0,-2"; }, "block 0 is turned 100000"},
    };
    Json before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveInfo info = Good();
        c.spoil(info);
        EXPECT_FALSE(Loads(info));
        EXPECT_NE(Refusal().find(c.fault), std::string::npos) << Refusal();
        EXPECT_EQ(State(), before) << "the level is untouched";
    }
    // The record itself loads.
    EXPECT_TRUE(Loads(Good())) << Refusal();
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    EXPECT_EQ(Controller().moveables.size(), 2u);
}

TEST_F(SaveRecordCheckTest, TheBoundsAreTheBoardWithAMarginDownToTheLowestHeight) {
    LevelBounds b = BoundsOf(Controller());
    EXPECT_EQ(b.min, Vec3Int(-8, -30, -8));
    EXPECT_EQ(b.max, Vec3Int(10, 8, 10));
}

// Every record the game writes itself passes: a save and a load in the middle
// of play on a shipped level with blocks comes back whole.
TEST_F(SaveRecordCheckTest, ARecordTheGameWroteLoads) {
    LoadBuildIndex(3);
    Play("WDKW");
    engine.log.Clear();
    Play("L");
    EXPECT_EQ(Refusal(), "");
    EXPECT_EQ(PlayerScript::moveCount, 2);
}

}  // namespace
}  // namespace tumble::testing
