// Loading the font file: its bytes stay readable for as long as the Font
// (and whatever it is moved into) lives, and a bad file gives one clear
// error naming it.
#include "platform/render/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tumble {
namespace {

namespace fs = std::filesystem;

TEST(FontTest, GlyphsStillRasteriseAfterTheFontIsMovedAndTheFirstIsGone) {
    std::string path = FindFontFile(TUMBLE_SOURCE_DIR "/data");
    if (path.empty()) GTEST_SKIP() << "DejaVuSans.ttf is not installed (fonts-dejavu-core)";
    Font kept;
    {
        Font first;
        std::string error;
        ASSERT_TRUE(first.Load(path, error)) << error;
        GlyphBitmap before = first.Rasterise(U'g', 24);
        kept = std::move(first);
        GlyphBitmap after = kept.Rasterise(U'g', 24);
        EXPECT_EQ(after.coverage, before.coverage);
    }
    GlyphBitmap g = kept.Rasterise(U'W', 40);
    EXPECT_GT(g.width, 10);
    EXPECT_GT(g.height, 10);
    EXPECT_GT(kept.Advance(U'W', 40), 10.0f);
    EXPECT_NE(kept.Kerning(U'A', U'V', 40), 0.0f);
}

TEST(FontTest, ABadFileIsOneErrorNamingIt) {
    fs::path dir = fs::temp_directory_path() / ("tumble-font-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "text.ttf") << "not a font at all, only words";
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"missing.ttf", "cannot read the font file"},
        {"empty.ttf", ""},  // cannot read or not TrueType: either way refused
        {"text.ttf", "not a TrueType font"},
        {"", ""},  // the folder itself
    };
    for (const Case& c : cases) {
        std::string path = (dir / c.name).string();
        Font font;
        std::string error;
        EXPECT_FALSE(font.Load(path, error)) << c.name;
        EXPECT_FALSE(font.loaded()) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        if (!c.expected.empty()) {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tumble
