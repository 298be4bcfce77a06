// Line breaking and fitting of labels, with the game's font.
#include "platform/render/font.h"
#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

// Loads the font once per test so that measuring and wrapping work on real glyph widths. The Utf8
// test below uses plain TEST, so it runs even where the font is missing.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = FindFontFile(TUMBLE_SOURCE_DIR "/data");
        if (path.empty()) GTEST_SKIP() << "DejaVuSans.ttf is not installed (fonts-dejavu-core)";
        std::string error;
        ASSERT_TRUE(font.Load(path, error)) << error;
    }
    // Decodes first because begin and end of a TextLine index the decoded text, not its bytes. A
    // width of 0 means no limit, so the width check then falls back to a huge bound.
    std::vector<std::u32string> Lines(const std::string& text, float px, float width) {
        std::u32string u = DecodeUtf8(text);
        std::vector<std::u32string> out;
        for (const TextLine& l : WrapText(font, u, px, width)) {
            out.push_back(u.substr(l.begin, l.end - l.begin));
            EXPECT_LE(l.width, width > 0 ? width : 1e9f) << "line " << out.size();
        }
        return out;
    }
    Font font;
};

TEST_F(TextLayoutTest, BreaksAtSpacesNewlinesAndInsideOverlongWords) {
    // 11 is the length of "Restart the"; the extra pixel keeps rounding from pushing the measured
    // text over the limit.
    float w = MeasureRun(font, U"Restart the", 0, 11, 40) + 1;
    EXPECT_EQ(Lines("Restart the level?", 40, w), (std::vector<std::u32string>{U"Restart the", U"level?"}));
    // Without a width limit the newlines alone break, and two in a row leave an empty line between
    // them.
    EXPECT_EQ(Lines("Moves\n\nUsed", 40, 0), (std::vector<std::u32string>{U"Moves", U"", U"Used"}));
    // A word wider than the box is cut between letters, never lost.
    auto parts = Lines("Unbelievably", 40, MeasureRun(font, U"Unbel", 0, 5, 40) + 1);
    std::u32string joined;
    for (auto& p : parts) joined += p;
    EXPECT_GT(parts.size(), 1u);
    EXPECT_EQ(joined, U"Unbelievably");
}

TEST_F(TextLayoutTest, FitShrinksTheSizeUntilTheLinesFitTheBoxHeight) {
    std::u32string text = DecodeUtf8("Roll the cube onto the goal in its colour. Push blocks, mind the spikes.");
    TextFit roomy = FitText(font, text, 32, 2000, 400);
    EXPECT_EQ(roomy.pixelSize, 32);
    EXPECT_EQ(roomy.lines.size(), 1u);
    TextFit tight = FitText(font, text, 32, 300, 90);
    EXPECT_LT(tight.pixelSize, 32);
    EXPECT_LE(static_cast<float>(tight.lines.size()) * font.LineHeight(tight.pixelSize), 90.0f);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x98\x85"), U"a\u00E9\u2605");
    // The literal is split because a hex escape would otherwise take the letter b as a further
    // digit.
    EXPECT_EQ(DecodeUtf8("\xFF" "b"), U"\uFFFD" U"b");
    EXPECT_EQ(DecodeUtf8("\xE2\x98"), U"\uFFFD\uFFFD");  // cut short at the end
}

}  // namespace
}  // namespace tumble
