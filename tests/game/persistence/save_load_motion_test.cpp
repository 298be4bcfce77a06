// Saves and loads pressed while something moves, and files from before the
// sidecar: a save made mid-roll, mid-fall or mid-launch writes the level as
// it stood at its last rest; a load pressed while a roll or a rewind is
// under way ends it and gives back the saved level; a save without its
// sidecar, or beside a sidecar of another save, loads from the record alone.
#include "game/board/ButtonScript.h"
#include "game/level/LevelState.h"
#include "game/persistence/SaveController.h"
#include "game/persistence/SaveSidecar.h"
#include "platform/storage/file_util.h"
#include "support/level_fixture.h"

#include <filesystem>

namespace tumble::testing {
namespace {

Json Snap(Engine& engine) {
    Json s = DumpLevelState(engine, false);
    s.erase("bullets");
    s["statics"].erase("posAtPause");
    s["statics"].erase("detectTeleports");
    return s;
}

class SaveLoadMotion : public LevelFixture {
protected:
    void Start(int buildIndex) {
        LoadBuildIndex(buildIndex);
        ASSERT_TRUE(RunUntilRest());
        Frames(2);
        ASSERT_TRUE(RunUntilRest());
    }
    void PauseAnd(void (GameController::*button)()) {
        Controller().PauseButton();
        (Controller().*button)();
    }
    SaveInfo Written() {
        auto info = SaveController::LoadGame(engine.dataDir, engine.activeBuildIndex(), engine.log);
        EXPECT_TRUE(info.has_value());
        return info.value_or(SaveInfo{});
    }
    std::string SidecarPath() {
        return SaveSidecar::PathBeside(SaveController::PathOf(engine.dataDir, engine.activeBuildIndex()));
    }
    // Starts a move and runs a few frames into it.
    void Into(Key k, int frames) {
        Press(k);
        Frames(frames);
    }
};

TEST_F(SaveLoadMotion, SaveMidRollWritesTheLevelBeforeTheRollAndSaysSo) {
    Start(2);
    Play("W");
    const Json before = Snap(engine);
    Into(Key::W, 4);
    ASSERT_FALSE(PlayerScript::allowRotate) << "the roll is under way";
    PauseAnd(&GameController::SaveButton);
    EXPECT_TRUE(engine.log.Contains("save: the level is moving; saved as it stood at its last rest"));
    ASSERT_TRUE(Controller().saveLoadText);
    EXPECT_EQ(Controller().saveLoadText->text, "Saving as before this move...");
    SaveInfo w = Written();
    EXPECT_EQ(w.moveCount, 1);
    EXPECT_EQ(w.playerMoveHistory_Directions.size(), 1u);
    EXPECT_EQ(w.playerPosition, (std::vector<int32_t>{0, 1, 1}));
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerScript::moveCount, 2) << "the roll went on after the save";
    Play("L");
    EXPECT_EQ(Snap(engine), before);
    // The count and the history agree: two rewinds reach the start and stop there.
    Play("ZZZ");
    EXPECT_EQ(PlayerScript::moveCount, 0);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 0));
}

TEST_F(SaveLoadMotion, SaveMidFallWritesTheLevelBeforeTheFallAndItLoadsPlayable) {
    Start(2);
    const Json before = Snap(engine);
    Into(Key::S, 30);  // off the board's edge
    ASSERT_TRUE(PlayerScript::isFall);
    PauseAnd(&GameController::SaveButton);
    SaveInfo w = Written();
    EXPECT_FALSE(w.playerIsFall);
    EXPECT_EQ(w.moveCount, 0);
    Controller().ResumeButton();
    Frames(5);
    PauseAnd(&GameController::LoadButton);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(Snap(engine), before);
    // Not hanging in the air with input blocked: the first move of the solution goes.
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
}

TEST_F(SaveLoadMotion, SaveMidLaunchWritesTheLevelBeforeTheLaunch) {
    Start(10);
    Play("DDDD");
    const Json before = Snap(engine);
    Into(Key::R, 5);
    ASSERT_EQ(Controller().moveables.size(), 1u) << "the block is in flight";
    PauseAnd(&GameController::SaveButton);
    Controller().ResumeButton();
    ASSERT_TRUE(RunUntilRest());
    Play("L");
    EXPECT_EQ(Snap(engine), before) << "no launched block floating, play unlocked";
    // And the launch works again from there.
    Play("R");
    ASSERT_EQ(Controller().moveables.size(), 1u);
    EXPECT_FALSE(Controller().moveables[0]->isFall);
}

TEST_F(SaveLoadMotion, LoadDuringALaunchEndsItAndUnlocksPlay) {
    Start(10);
    Play("DDDDK");
    const Json saved = Snap(engine);
    Into(Key::R, 5);
    ASSERT_FALSE(PlayerScript::allowRotate) << "the block is in flight";
    PauseAnd(&GameController::LoadButton);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(Snap(engine), saved);
    Seconds(3);
    EXPECT_TRUE(Controller().moveables.empty()) << "the abandoned launch lands nothing";
    EXPECT_TRUE(Controller().allowRewind);
}

TEST_F(SaveLoadMotion, LoadDuringARollOrARewindEndsItAndGivesBackTheSave) {
    for (Key k : {Key::W, Key::Z}) {
        Start(2);
        Play("WWK");
        const Json saved = Snap(engine);
        if (k == Key::W) {
            Into(Key::D, 4);
            ASSERT_FALSE(PlayerScript::allowRotate);
        } else {
            Controller().RewindButton();
            Frames(4);
            ASSERT_TRUE(PlayerScript::currentlyRewinding);
        }
        PauseAnd(&GameController::LoadButton);
        ASSERT_TRUE(RunUntilRest());
        EXPECT_EQ(Snap(engine), saved) << (k == Key::W ? "roll" : "rewind");
        Seconds(2);
        EXPECT_EQ(Snap(engine), saved) << (k == Key::W ? "roll" : "rewind") << ": nothing of it acts later";
        // One rewind after the load is one move back.
        Play("Z");
        EXPECT_EQ(PlayerScript::moveCount, 1);
        EXPECT_EQ(PlayerCell(), Vec3Int(0, 1, 1));
    }
}

TEST_F(SaveLoadMotion, ARecordThatIsNoLevelAtRestIsRefusedAndTheLevelUntouched) {
    Start(2);
    Play("WW");
    const Json now = Snap(engine);
    struct Case {
        const char* what;
        void (*edit)(SaveInfo&);
    };
    const Case cases[] = {
        {"falling", [](SaveInfo& i) { i.playerIsFall = true; }},
        {"count ahead of the history", [](SaveInfo& i) { i.moveCount = 3; }},
        {"count behind the history", [](SaveInfo& i) { i.moveCount = 0; }},
        {"teleport beyond the count", [](SaveInfo& i) {
             i.teleportHistoryKeys = {5};
             i.teleportHistoryValues = {0, 1, 0};
         }},
        {"path switch beyond the count", [](SaveInfo& i) { i.pathHistories = "Bridge:7,t&"; }},
        {"block between cells", [](SaveInfo& i) { i.moveablesInfo = "0,1_1.5_0,0,0,0,-2"; }},
    };
    for (const Case& c : cases) {
        SaveInfo info;
        info.playerPosition = {0, 1, 1};
        info.moveCount = 1;
        info.playerMoveHistory_Directions = {2};
        info.playerMoveHistory_heights = {1};
        info.playerMoveHistory_playerColorIndexes = {0};
        c.edit(info);
        ASSERT_TRUE(SaveController::SaveGame(engine.dataDir, engine.activeBuildIndex(), info, engine.log));
        engine.log.Clear();
        PauseAnd(&GameController::LoadButton);
        EXPECT_TRUE(engine.log.Contains("NOT FOUND")) << c.what;
        Controller().ResumeButton();
        ASSERT_TRUE(RunUntilRest());
        EXPECT_EQ(Snap(engine), now) << c.what;
    }
}

TEST_F(SaveLoadMotion, WithoutItsSidecarASaveLoadsFromTheRecordAndTheHistory) {
    // Collapsing tiles: the ones the cube left in the moves still in the history are down.
    Start(9);
    Play("DK");
    const Json saved = Snap(engine);
    ASSERT_TRUE(std::filesystem::exists(SidecarPath()));
    std::filesystem::remove(SidecarPath());
    Play("DDDL");
    EXPECT_EQ(Snap(engine)["collapsingTiles"], saved["collapsingTiles"]);
    EXPECT_EQ(Snap(engine)["walkable"], saved["walkable"]);
    EXPECT_EQ(Snap(engine)["player"], saved["player"]);
    Play("DDDWWAAAA");
    EXPECT_TRUE(Controller().isWin);
}

TEST_F(SaveLoadMotion, ASidecarBesideAnotherSaveIsNotRead) {
    // Level 22's one-use button: the sidecar keeps it usable, but only beside its own save.
    Start(22);
    Play("SDDSAWAASDDSDWAWDWADK");
    const std::string sidecar = SidecarPath();
    std::string text;
    ASSERT_TRUE(ReadFile(sidecar, text));
    auto decoded = SaveSidecar::Decode(text);
    ASSERT_TRUE(decoded.has_value());
    // The same record written again by another program: other bytes (another library name).
    SaveInfo w = Written();
    std::string bytes = SaveController::Encode(w);
    EXPECT_EQ(decoded->saveDigest, SaveSidecar::Digest(bytes));
    SaveSidecar other = *decoded;
    other.saveDigest ^= 1;
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(sidecar, other.Encode(), error));
    auto usedButtons = [&] {
        int n = 0;
        for (ButtonScript* b : engine.FindObjectsOfType<ButtonScript>()) n += b->used() ? 1 : 0;
        return n;
    };
    const int usedAtSave = usedButtons();
    Play("SDD");
    ASSERT_GT(usedButtons(), usedAtSave) << "the moves after the save use the one-use button";
    Play("L");
    // The record alone: the level loads, the button stays as play left it.
    EXPECT_EQ(PlayerScript::moveCount, 20);
    EXPECT_GT(usedButtons(), usedAtSave);
    // Beside its own save the sidecar gives the button back.
    ASSERT_TRUE(WriteFileAtomic(sidecar, text, error));
    Play("L");
    EXPECT_EQ(usedButtons(), usedAtSave);
    // Clearing progress takes both files.
    SaveController::Delete(engine.dataDir, engine.activeBuildIndex());
    EXPECT_FALSE(std::filesystem::exists(sidecar));
    EXPECT_FALSE(std::filesystem::exists(SaveController::PathOf(engine.dataDir, engine.activeBuildIndex())));
}

TEST_F(SaveLoadMotion, TheSidecarReadsBackWhatItWrote) {
    SaveSidecar s;
    s.saveDigest = 0x0123456789abcdefull;
    s.cubeRotation = Quat(0.5f, 0.5f, -0.5f, 0.5f);
    s.justFell = true;
    s.allowBack = false;
    s.tiles = {{{1, 0, 2}, true, 4}};
    s.buttons = {{{3, 1, 0}, true}};
    s.pads = {{{0, 1, 5}, false}};
    s.paths = {{"Bridge", true}};
    s.tubes = {{{2, 1, 2}, {0, 3}}};
    s.bullets = {{{1.25f, 1.5f, -2}, {1.25f, 1.5f, -1.9f}, 90, 3}};
    s.spawners = {{{4, 1, 4}, 0.05f}};
    auto back = SaveSidecar::Decode(s.Encode());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Encode(), s.Encode());
    for (const char* bad : {"", "[]", "{\"version\":2,\"save\":\"0123456789abcdef\"}", "{\"version\":1,\"save\":\"xyz\"}",
                            "{\"version\":1,\"save\":\"0123456789abcdef\",\"tiles\":[{\"cell\":[1,2]}]}"})
        EXPECT_FALSE(SaveSidecar::Decode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tumble::testing
