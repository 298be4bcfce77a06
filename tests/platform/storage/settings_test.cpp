/*
 * Runs the settings store on real files in a temporary folder and checks what a later store reads
 * back. A value passes from a setter into memory, then to the file on Flush or when the store is
 * destroyed, so the tests use inner blocks to end one store before opening the next. Texts the
 * store cannot read are written straight to its path, and the files it moves aside are then found
 * by name. The fixture gives each test its own folder and a log whose last line tells what the
 * store reported.
 */
#include "platform/core/log.h"
#include "platform/storage/file_util.h"
#include "platform/storage/settings_store.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tumble {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's files. Removing the folder first clears what an earlier run with the same id may
        // have left.
        dir = std::filesystem::temp_directory_path() /
              ("tumble-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = (dir / "settings.json").string();
        log.SetEcho(false);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string file;
    DebugLog log;

    // The files set aside from `file`, oldest first.
    std::vector<std::string> SetAside() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().rfind("settings.json.bad", 0) == 0) names.push_back(entry.path().string());
        // A directory iterator promises no order. Sorting by name gives oldest first only as long
        // as the names of set-aside files sort in the order they were made.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SettingsTest, ValuesPersistAcrossRuns) {
    {
        // Flush is not called in this block, so the values reach the file through the store's
        // destructor.
        SettingsStore s(file, &log);
        EXPECT_FALSE(s.HasKey("Stars3"));
        EXPECT_EQ(s.GetInt("Stars3"), 0);
        s.SetInt("Stars3", 2);
        s.SetFloat("Music Volume", 0.25f);
        s.SetInt("Highest Unlocked Scene", 4);
        s.DeleteKey("Highest Unlocked Scene");
    }
    SettingsStore s(file, &log);
    EXPECT_EQ(s.GetInt("Stars3"), 2);
    EXPECT_FLOAT_EQ(s.GetFloat("Music Volume"), 0.25f);
    EXPECT_FALSE(s.HasKey("Highest Unlocked Scene"));
    // Read as the other type: 0, as the store of ints and floats answers.
    EXPECT_EQ(s.GetFloat("Stars3"), 0.0f);
    EXPECT_EQ(s.GetInt("Music Volume"), 0);
    s.DeleteAll();
    // This store is still alive when the next line opens the same file, so the deletion has to be
    // written now.
    s.Flush();
    EXPECT_TRUE(SettingsStore(file, &log).values().empty());
    EXPECT_FALSE(FileExists(file + ".tmp"));
}

TEST_F(SettingsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // In turn: no JSON at all, a fraction among the ints, an int above 2147483647, an array at the
    // top, and no section the reader knows.
    const char* bad[] = {"not json", "{\"ints\": {\"a\": 1.5}}", "{\"ints\": {\"a\": 99999999999}}", "[1,2]",
                         "{\"other\": {}}"};
    for (const char* text : bad) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(file, text, error));
        SettingsStore s(file, &log);
        EXPECT_TRUE(s.values().empty()) << text;
        ASSERT_EQ(SetAside().size(), 1u) << text;
        EXPECT_FALSE(FileExists(file)) << text;
        EXPECT_NE(log.Lines().back().find("moved aside to " + SetAside()[0]), std::string::npos);
        // Clears the folder for the next text, so that the count of one holds on each pass.
        std::filesystem::remove(SetAside()[0]);
    }
}

TEST_F(SettingsTest, EachFileSetAsideKeepsItsOwnNameAndTheLastThreeStay) {
    for (int i = 0; i < 5; ++i) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(file, "unreadable " + std::to_string(i), error)) << error;
        SettingsStore s(file, &log);
        EXPECT_TRUE(s.values().empty());
    }
    std::vector<std::string> kept = SetAside();
    ASSERT_EQ(kept.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        std::string text;
        ASSERT_TRUE(ReadFile(kept[static_cast<size_t>(i)], text));
        // Of the texts 0 to 4 the first two are gone, so kept[0] holds "unreadable 2" and kept[2]
        // holds "unreadable 4".
        EXPECT_EQ(text, "unreadable " + std::to_string(i + 2)) << "the newest are kept, in order";
    }
}

// Progress must never be dropped by one failed write: the values stay
// unsaved, the next change writes them all, and so does the exit.
TEST_F(SettingsTest, AFailedWriteIsRetriedOnTheNextChangeAndAtExit) {
    std::string later = (dir / "later" / "settings.json").string();  // its folder is not there yet
    {
        SettingsStore s(later, &log);
        s.SetInt("Stars2", 3);
        EXPECT_FALSE(s.Flush());
        EXPECT_TRUE(s.dirty());
        EXPECT_TRUE(s.saveFailed());
        EXPECT_NE(log.Lines().back().find("settings not saved"), std::string::npos);

        // From here a write could succeed, so the false from the next Flush, the unchanged log and
        // the absent file show that none was tried.
        std::filesystem::create_directories(dir / "later");
        size_t lines = log.Lines().size();
        EXPECT_FALSE(s.Flush()) << "no change since the failure: no new try every frame";
        EXPECT_EQ(log.Lines().size(), lines);
        EXPECT_FALSE(FileExists(later));

        // A new change ends the hold after the failure, and the write carries the whole set of
        // values, Stars2 included.
        s.SetInt("Highest Unlocked Scene", 3);
        EXPECT_TRUE(s.Flush());
        EXPECT_FALSE(s.dirty());
        EXPECT_FALSE(s.saveFailed());
        SettingsStore reread(later, &log);
        EXPECT_EQ(reread.GetInt("Stars2"), 3) << "the value of the failed write went out with the next";
        EXPECT_EQ(reread.GetInt("Highest Unlocked Scene"), 3);
    }
    // Takes the folder away again, so the second store also starts with a write that must fail.
    std::filesystem::remove_all(dir / "later");
    {
        SettingsStore s(later, &log);
        s.SetInt("Stars4", 2);
        EXPECT_FALSE(s.Flush());
        // Made after the failed Flush and with no change following, which leaves the destructor as
        // the one chance to write Stars4.
        std::filesystem::create_directories(dir / "later");
    }  // the exit
    EXPECT_EQ(SettingsStore(later, &log).GetInt("Stars4"), 2);
}

}  // namespace
}  // namespace tumble
