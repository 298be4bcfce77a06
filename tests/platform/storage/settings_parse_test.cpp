// Settings texts found by fuzzing the store's reader (tools/fuzz/settings_fuzz):
// a value the store accepts must be the number the file holds, and must
// write back to a file the store reads again.
#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

TEST(SettingsParse, NumbersOutsideTheirTypeAreRefusedNotBent) {
    const char* refused[] = {
        // An integer above INT64_MAX is held unsigned; read signed it was -1.
        R"({"ints": {"Stars2": 18446744073709551615}})",
        R"({"ints": {"Stars2": 2147483648}})",
        R"({"ints": {"Stars2": -2147483649}})",
        R"({"ints": {"Stars2": 1e300}})",
        // Beyond the float range a value read as infinity and was written as
        // null, which made the next start set the whole file aside.
        R"({"floats": {"Music Volume": 1e39}})",
        R"({"floats": {"Music Volume": -1e39}})",
        R"({"floats": {"Music Volume": 111111111111111111111111111111111111111111111111111}})",
    };
    for (const char* text : refused) {
        std::map<std::string, SettingsStore::Value> values;
        std::string why;
        EXPECT_FALSE(SettingsStore::Parse(text, values, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }

    const struct {
        const char* text;
        SettingsStore::Value value;
    } kept[] = {
        {R"({"ints": {"a": 2147483647}})", int32_t{2147483647}},
        {R"({"ints": {"a": -2147483648}})", int32_t{-2147483647 - 1}},
        {R"({"floats": {"a": 3.4028234e38}})", 3.4028234e38f},
        {R"({"floats": {"a": -1e-45}})", -1e-45f},
    };
    for (const auto& k : kept) {
        std::map<std::string, SettingsStore::Value> values, again;
        std::string why;
        ASSERT_TRUE(SettingsStore::Parse(k.text, values, why)) << k.text << ": " << why;
        EXPECT_EQ(values.at("a"), k.value) << k.text;
        ASSERT_TRUE(SettingsStore::Parse(SettingsStore::Serialize(values), again, why)) << k.text << ": " << why;
        EXPECT_EQ(again, values) << k.text;
    }
}

}  // namespace
}  // namespace tumble
