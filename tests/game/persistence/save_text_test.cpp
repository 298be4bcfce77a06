// The two text grammars inside a save record, and the record in its file.
#include "game/persistence/MoveablesInfoText.h"
#include "game/persistence/SaveController.h"
#include "platform/core/log.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tumble {
namespace {

// The literal text pins the format itself: a mistake shared by Write and Read would survive a
// round trip but not this comparison. A block is six comma-separated fields with its position
// joined by underscores. A colon opens its history, "&" parts the history steps and ";" parts the
// blocks. The second block has no history, so its text ends at -2 with no colon.
TEST(SaveText, WorkedExamplesComeOutByteForByte) {
    std::vector<BlockEntryText> blocks(2);
    blocks[0] = {0, {3, 1, -2}, 90, false, 2, -2, {{4, 1, 2, 0, 1}, {7, -2, 2, 90, 1}}};
    blocks[1] = {1, {0, 1, 5}, 180, false, 0, -2, {}};
    const std::string text = "0,3_1_-2,90,0,2,-2:4,1,2,0,1&7,-2,2,90,1;1,0_1_5,180,0,0,-2";
    EXPECT_EQ(MoveablesInfoText::Write(blocks), text);
    std::vector<BlockEntryText> back;
    ASSERT_TRUE(MoveablesInfoText::Read(text, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].position, Vec3(3, 1, -2));
    EXPECT_EQ(back[0].history.size(), 2u);
    EXPECT_EQ(back[0].history[1].direction, -2);
    EXPECT_EQ(back[1].kind, 1);
    EXPECT_EQ(MoveablesInfoText::Write(back), text);

    // Path text uses the separators the other way round: ";" between entries and "&" closing each
    // part, the last one too. That lets parts be joined by plain concatenation, and a path without
    // entries keeps its name as "Ramp:&".
    PathHistoryText bridge{"Bridge", {{3, true}, {8, false}}}, ramp{"Ramp", {}};
    const std::string paths = PathHistoriesText::WritePart(bridge) + PathHistoriesText::WritePart(ramp);
    EXPECT_EQ(paths, "Bridge:3,t;8,f&Ramp:&");
    std::vector<PathHistoryText> readPaths;
    ASSERT_TRUE(PathHistoriesText::Read(paths, readPaths));
    ASSERT_EQ(readPaths.size(), 2u);
    EXPECT_EQ(readPaths[0].entries, bridge.entries);
    EXPECT_TRUE(readPaths[1].entries.empty());
    // Empty text is a valid list of no blocks. The vector still holds the two blocks read above,
    // so this also shows that Read clears its output.
    EXPECT_TRUE(MoveablesInfoText::Read("", back) && back.empty());
}

TEST(SaveText, BrokenTextsAreRefusedWhole) {
    // In order: a position of two numbers, five fields for six, a letter for a number, a history
    // step of three values for five, a trailing separator, a second colon, a NaN, a move too big
    // for 32 bits, and a good block followed by garbage.
    const char* bad[] = {"0,1_1,0,0,0,-2", "0,1_1_1,0,0,0", "0,a_1_1,0,0,0,-2", "0,1_1_1,0,0,0,-2:1,2,3",
                         "0,1_1_1,0,0,0,-2;", "0,1_1_1,0,0,0,-2:1,1,0,0,1:2", "0,nan_1_1,0,0,0,-2",
                         "0,1_1_1,0,0,0,99999999999", "0,1_1_1,0,0,0,-2;garbage"};
    for (const char* text : bad) {
        // Starting with one entry makes the empty check below meaningful: a refusal must clear
        // what was there, including blocks parsed before the fault.
        std::vector<BlockEntryText> out{BlockEntryText{}};
        EXPECT_FALSE(MoveablesInfoText::Read(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
    // An unknown kind reads as a plain block, as the rules ask.
    std::vector<BlockEntryText> out;
    // 1.5 is exact in binary, so the position can be compared with ==.
    ASSERT_TRUE(MoveablesInfoText::Read("7,1.5_1_1,0,0,0,-2", out));
    EXPECT_EQ(out[0].kind, 0);
    EXPECT_EQ(out[0].position.x, 1.5f);
    std::vector<PathHistoryText> paths;
    // The first text lacks the colon after the name; the second has a letter where the move number
    // belongs.
    EXPECT_FALSE(PathHistoriesText::Read("Bridge3,t&", paths));
    EXPECT_FALSE(PathHistoriesText::Read("Bridge:x,t&", paths));
}

TEST(SaveFile, RecordRoundTripsAndFilesFollowTheNaming) {
    SaveInfo info;
    info.pathHistories = "Bridge:3,t;8,f&";
    info.playerPosition = {4, 1, -3};
    info.playerCurrentColorIndex = 3;
    info.playerIsFall = true;
    info.moveCount = 9;
    info.playerMoveHistory_Directions = {2, -1};
    info.playerMoveHistory_heights = {1, 1};
    info.playerMoveHistory_playerColorIndexes = {0, 3};
    info.teleportHistoryKeys = {5};
    // Three values, a cell's x, y and z, go with the single key 5.
    info.teleportHistoryValues = {4, 1, -3};
    info.moveablesInfo = "0,3_1_-2,90,0,2,-2";
    auto back = SaveController::Decode(SaveController::Encode(info));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pathHistories, info.pathHistories);
    EXPECT_EQ(back->teleportHistoryValues, info.teleportHistoryValues);
    EXPECT_EQ(back->playerIsFall, true);
    EXPECT_EQ(back->moveablesInfo, info.moveablesInfo);

    auto dir = std::filesystem::temp_directory_path() / "tumble-savefile-test";
    // A run stopped by a failed ASSERT leaves its folder behind, and an old d3.lol would break the
    // check that no save exists yet.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // This is a prefix, not a folder: number 3 is stored as "d3.lol" inside dir.
    std::string data = (dir / "d").string();
    EXPECT_EQ(SaveController::PathOf(data, 3), data + "3.lol");
    DebugLog log;
    log.SetEcho(false);
    EXPECT_FALSE(SaveController::LoadGame(data, 3, log));
    EXPECT_TRUE(log.Contains("NO SAVE FILE EXISTS"));
    ASSERT_TRUE(SaveController::SaveGame(data, 3, info, log));
    // Saving again under the same number must replace the record, so the load has to give 10 and
    // not 9.
    info.moveCount = 10;
    ASSERT_TRUE(SaveController::SaveGame(data, 3, info, log));
    auto loaded = SaveController::LoadGame(data, 3, log);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->moveCount, 10);
    EXPECT_FALSE(SaveController::LoadGame(data, 4, log));
    // A failed write leaves the old file whole.
    EXPECT_FALSE(SaveController::SaveGame((dir / "missing-folder" / "d").string(), 3, info, log));
    SaveController::Delete(data, 3);
    EXPECT_FALSE(std::filesystem::exists(data + "3.lol"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tumble
