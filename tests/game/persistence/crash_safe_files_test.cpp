// A player's files survive faults: a save file or the settings file whose
// replacement fails, or whose writer dies half-way, or which is left with a
// finished temporary file that was never renamed, still holds the previous
// contents whole and readable; a settings file cut in half is moved aside,
// the log says so, and the game starts.
#include "game/persistence/SaveController.h"
#include "platform/core/log.h"
#include "platform/storage/file_util.h"
#include "platform/storage/settings_store.h"
#include "support/level_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace tumble {
namespace {

namespace fs = std::filesystem;

// Files written past this size fail: the fault lands inside the write of the
// temporary file, before the rename.
constexpr rlim_t kFileSizeLimit = 64;

void LimitFileSize(bool surviveTheFault) {
    std::signal(SIGXFSZ, surviveTheFault ? SIG_IGN : SIG_DFL);
    rlimit limit{kFileSizeLimit, kFileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
}

SaveInfo Record(int moveCount) {
    SaveInfo info;
    info.playerPosition = {2, 1, 3};
    info.moveCount = moveCount;
    for (int i = 0; i < moveCount; ++i) {
        info.playerMoveHistory_Directions.push_back(2);
        info.playerMoveHistory_heights.push_back(1);
        info.playerMoveHistory_playerColorIndexes.push_back(0);
    }
    info.moveablesInfo = "0,3_1_-2,90,0,2,-2:4,1,2,0,1&7,-2,2,90,1;1,0_1_5,180,0,0,-2";
    return info;
}

// One kind of file: how to write a version of it, and which version is there.
struct Store {
    const char* name;
    std::function<bool(const std::string& dir, int version)> write;  // false when the write failed
    std::function<int(const std::string& dir)> read;                 // -1 when unreadable
    std::function<std::string(const std::string& dir)> path;
};

std::vector<Store> Stores() {
    static DebugLog log;  // the stores' lambdas outlive this call
    log.SetEcho(false);
    DebugLog* quiet = &log;
    Store save{
        "save file",
        [quiet](const std::string& dir, int version) { return SaveController::SaveGame(dir + "/d", 3, Record(version), *quiet); },
        [quiet](const std::string& dir) {
            auto info = SaveController::LoadGame(dir + "/d", 3, *quiet);
            return info ? info->moveCount : -1;
        },
        [](const std::string& dir) { return SaveController::PathOf(dir + "/d", 3); }};
    Store settings{
        "settings file",
        [quiet](const std::string& dir, int version) {
            SettingsStore s(dir + "/settings.json", quiet);
            for (int i = 0; i < 8; ++i) s.SetInt("Stars" + std::to_string(i + 2), version);
            s.SetFloat("Music Volume", 0.5f);
            return s.Flush();
        },
        [quiet](const std::string& dir) {
            SettingsStore s(dir + "/settings.json", quiet);
            return s.HasKey("Stars9") ? s.GetInt("Stars9") : -1;
        },
        [](const std::string& dir) { return dir + "/settings.json"; }};
    return {save, settings};
}

// Temporary files left beside `path`, links included.
int Temporaries(const std::string& path) {
    int n = 0;
    std::string prefix = fs::path(path).filename().string() + ".tmp";
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

class CrashSafeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() /
               ("tumble-crash-safe-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid())))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(CrashSafeFiles, AFaultBeforeTheRenameLeavesThePreviousFileWhole) {
    for (const Store& store : Stores()) {
        SCOPED_TRACE(store.name);
        ASSERT_TRUE(store.write(dir, 5));
        ASSERT_GT(fs::file_size(store.path(dir)), kFileSizeLimit) << "the fault must land inside the write";

        // The write fails and the game goes on: it says so, and the old file stays.
        EXPECT_EXIT(
            {
                LimitFileSize(true);
                std::_Exit(store.write(dir, 6) ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(store.read(dir), 5);
        EXPECT_EQ(Temporaries(store.path(dir)), 0) << "a failed write cleans up after itself";

        // The game dies in the middle of writing the temporary file.
        EXPECT_EXIT(
            {
                LimitFileSize(false);
                store.write(dir, 7);
                std::_Exit(1);
            },
            ::testing::KilledBySignal(SIGXFSZ), "");
        EXPECT_EQ(store.read(dir), 5);

        // The game died after writing the temporary file but before renaming it.
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(store.path(dir) + ".tmp.keep", "whatever was written", error)) << error;
        fs::rename(store.path(dir) + ".tmp.keep", store.path(dir) + ".tmp");
        EXPECT_EQ(store.read(dir), 5);
        // The next write goes through beside the leftover, which it leaves alone.
        ASSERT_TRUE(store.write(dir, 8));
        EXPECT_EQ(store.read(dir), 8);
        std::string left;
        ASSERT_TRUE(ReadFile(store.path(dir) + ".tmp", left));
        EXPECT_EQ(left, "whatever was written");
        EXPECT_EQ(Temporaries(store.path(dir)), 2) << "the leftover and the one of the writer that died";
    }
}

// The folder may be shared: a link placed where a temporary file could go
// must never be written through, nor end up as the file.
TEST_F(CrashSafeFiles, ALinkAtTheTemporaryNameIsNeverFollowed) {
    for (const Store& store : Stores()) {
        SCOPED_TRACE(store.name);
        ASSERT_TRUE(store.write(dir, 5));
        std::string victim = dir + "/victim";
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(victim, "not yours", error)) << error;
        fs::create_symlink(victim, store.path(dir) + ".tmp");
        fs::create_symlink(dir + "/nowhere", store.path(dir) + ".tmp-0");

        ASSERT_TRUE(store.write(dir, 6));
        EXPECT_EQ(store.read(dir), 6);
        EXPECT_FALSE(fs::is_symlink(store.path(dir))) << "the file is the game's own, not a link";
        std::string text;
        ASSERT_TRUE(ReadFile(victim, text));
        EXPECT_EQ(text, "not yours");
        EXPECT_TRUE(fs::is_symlink(store.path(dir) + ".tmp"));
        EXPECT_FALSE(fs::exists(dir + "/nowhere"));
        fs::remove(store.path(dir) + ".tmp");
        fs::remove(store.path(dir) + ".tmp-0");
        fs::remove(victim);
    }
}

class HalfSettingsFile : public testing::LevelFixture {};

TEST_F(HalfSettingsFile, IsMovedAsideReportedAndTheGameStarts) {
    std::string file = (dataDir / "cut-settings.json").string();
    {
        SettingsStore s(file, &engine.log);
        s.SetInt("Highest Unlocked Scene", 4);
        s.SetInt("Stars2", 3);
        s.SetFloat("Music Volume", 0.25f);
    }
    std::string text;
    ASSERT_TRUE(ReadFile(file, text));
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(file, text.substr(0, text.size() / 2), error)) << error;

    engine.SetSettings(std::make_unique<SettingsStore>(file, &engine.log));
    EXPECT_TRUE(engine.settings().values().empty());
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(dataDir))
        setAside = setAside || entry.path().filename().string().rfind("cut-settings.json.bad-", 0) == 0;
    EXPECT_TRUE(setAside);
    bool told = false;
    for (const std::string& line : engine.log.Lines())
        told = told || (line.find(file) != std::string::npos && line.find("moved aside") != std::string::npos);
    EXPECT_TRUE(told) << "the log names the file and says it was moved aside";

    LoadBuildIndex(0);
    Frames(30);
    LoadBuildIndex(2);
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 1);
    // The store works again and replaces the file it set aside.
    engine.settings().SetInt("Stars2", 1);
    ASSERT_TRUE(engine.settings().Flush());
    EXPECT_EQ(SettingsStore(file, &engine.log).GetInt("Stars2"), 1);
}

class UnsavedProgress : public testing::LevelFixture {};

TEST_F(UnsavedProgress, TheLevelTitleSaysSoUntilAWriteSucceeds) {
    fs::path folder = dataDir / "not-yet";
    engine.SetSettings(std::make_unique<SettingsStore>((folder / "settings.json").string(), &engine.log));
    LoadBuildIndex(2);
    Frames(2);
    ASSERT_TRUE(Controller().levelNameText);
    EXPECT_EQ(Controller().levelNameText->text, "Level 1");

    engine.settings().SetInt("Stars2", 3);
    Frames(2);
    EXPECT_NE(Controller().levelNameText->text.find("progress not saved"), std::string::npos);

    fs::create_directories(folder);
    engine.settings().SetInt("Highest Unlocked Scene", 3);
    Frames(2);
    EXPECT_EQ(Controller().levelNameText->text, "Level 1");
    EXPECT_EQ(SettingsStore((folder / "settings.json").string(), &engine.log).GetInt("Stars2"), 3);
}

}  // namespace
}  // namespace tumble
