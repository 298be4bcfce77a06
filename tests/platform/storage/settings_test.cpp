#include "platform/core/log.h"
#include "platform/storage/file_util.h"
#include "platform/storage/settings_store.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tumble {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tumble-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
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
};

TEST_F(SettingsTest, ValuesPersistAcrossRuns) {
    {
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
    s.Flush();
    EXPECT_TRUE(SettingsStore(file, &log).values().empty());
    EXPECT_FALSE(FileExists(file + ".tmp"));
}

TEST_F(SettingsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const char* bad[] = {"not json", "{\"ints\": {\"a\": 1.5}}", "{\"ints\": {\"a\": 99999999999}}", "[1,2]",
                         "{\"other\": {}}"};
    for (const char* text : bad) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(file, text, error));
        SettingsStore s(file, &log);
        EXPECT_TRUE(s.values().empty()) << text;
        EXPECT_TRUE(FileExists(file + ".bad")) << text;
        EXPECT_FALSE(FileExists(file)) << text;
        EXPECT_NE(log.Lines().back().find("moved aside"), std::string::npos);
        std::filesystem::remove(file + ".bad");
    }
}

}  // namespace
}  // namespace tumble
