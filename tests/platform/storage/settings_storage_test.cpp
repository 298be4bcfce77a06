// The settings store kept somewhere other than a file (the browser's
// localStorage), through a stand-in storage.
#include "platform/core/log.h"
#include "platform/storage/settings_store.h"

#include <gtest/gtest.h>
#include <optional>

namespace tumble {
namespace {

// Owned by the fixture and only referred to by ShelfStorage, so what one store wrote is still here
// when the next one opens. An unset text means nothing is stored, which differs from an empty
// string.
struct Shelf {
    std::optional<std::string> text, aside;
    bool refuseWrites = false;
    int writes = 0;
};

class ShelfStorage : public SettingsStorage {
public:
    explicit ShelfStorage(Shelf& shelf) : shelf_(shelf) {}
    bool Read(std::string& text) override {
        if (!shelf_.text) return false;
        text = *shelf_.text;
        return true;
    }
    bool Write(const std::string& text, std::string& error) override {
        if (shelf_.refuseWrites) {
            error = "quota exceeded";
            return false;
        }
        // Counts accepted writes only: a refusal has already returned, leaving both the count and
        // the old text as they were.
        ++shelf_.writes;
        shelf_.text = text;
        return true;
    }
    bool SetAside(std::string& where) override {
        // The copy must come before the reset. After it Read returns false, so the next store
        // finds nothing instead of the same bad text.
        shelf_.aside = shelf_.text;
        shelf_.text.reset();
        where = "the shelf's corner";
        return true;
    }
    std::string Name() const override { return "the shelf"; }

private:
    Shelf& shelf_;
};

class SettingsStorageTest : public ::testing::Test {
protected:
    void SetUp() override { log.SetEcho(false); }
    // The store owns its ShelfStorage, but the shelf and the log stay with the fixture and must
    // outlive it.
    std::unique_ptr<SettingsStore> Open() { return std::make_unique<SettingsStore>(std::make_unique<ShelfStorage>(shelf), &log); }
    Shelf shelf;
    DebugLog log;
};

TEST_F(SettingsStorageTest, ValuesGoThroughTheStorageAndComeBack) {
    {
        // The inner block ends this store before the second opens, so the values checked below can
        // only have come through the shelf.
        auto s = Open();
        EXPECT_TRUE(s->values().empty());
        s->SetInt("Level 3", 2);
        s->SetFloat("Camera Pan Speed", 1.5f);
        EXPECT_TRUE(s->Flush());
        EXPECT_TRUE(s->Flush());  // nothing changed: no second write
        EXPECT_EQ(shelf.writes, 1);
        EXPECT_TRUE(s->path().empty());
    }
    ASSERT_TRUE(shelf.text);
    auto s = Open();
    EXPECT_EQ(s->GetInt("Level 3"), 2);
    EXPECT_FLOAT_EQ(s->GetFloat("Camera Pan Speed"), 1.5f);
    // The text is the file's own form, so either place can be read by the other.
    std::map<std::string, SettingsStore::Value> parsed;
    std::string why;
    EXPECT_TRUE(SettingsStore::Parse(*shelf.text, parsed, why)) << why;
    EXPECT_EQ(parsed, s->values());
}

TEST_F(SettingsStorageTest, UnreadableTextIsSetAsideAndTheStoreStartsEmpty) {
    // Well-formed JSON, but "one" is a string where an int belongs, so it is the value's type that
    // gets refused.
    shelf.text = "{\"ints\": {\"a\": \"one\"}}";
    auto s = Open();
    EXPECT_TRUE(s->values().empty());
    EXPECT_EQ(shelf.aside, "{\"ints\": {\"a\": \"one\"}}");
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().find("settings in the shelf unreadable"), std::string::npos);
    EXPECT_NE(log.Lines().back().find("moved aside to the shelf's corner"), std::string::npos);
}

TEST_F(SettingsStorageTest, AWriteTheStorageRefusesIsLoggedAndValuesStayInMemory) {
    shelf.refuseWrites = true;
    auto s = Open();
    s->SetInt("a", 1);
    EXPECT_FALSE(s->Flush());
    EXPECT_NE(log.Lines().back().find("settings not saved: quota exceeded"), std::string::npos);
    EXPECT_EQ(s->GetInt("a"), 1);
    // The refused write returned before touching the shelf, so no part of the text is left there.
    EXPECT_FALSE(shelf.text);
}

}  // namespace
}  // namespace tumble
