// PNG writing and reading, row order, and where packaged textures are found.
#include "platform/render/image.h"
#include "platform/render/texture_path.h"
#include "platform/storage/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tumble {
namespace {

namespace fs = std::filesystem;

// Checks image files and texture lookup on real files in a temporary folder of the test's own.
// SetUp empties and creates that folder and TearDown removes it; Path and Touch place files inside
// it. Gradient makes a picture whose pixels tell their own position, so a swapped row or channel
// shows up when it is written, read back or flipped.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tumble-image-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that stopped before TearDown, since the folder's
        // name can repeat.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& rel) { return (dir / rel).string(); }
    void Touch(const std::string& rel) {
        std::string error;
        // The parent folders must exist before the write.
        MakeDirs(fs::path(Path(rel)).parent_path().string());
        // The content is one letter, so these files exist but are not pictures. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(WriteFileAtomic(Path(rel), "x", error)) << error;
    }
    fs::path dir;
};

// Pixel (1, 2) is {40, 120, 3, 254}. Values stay within a byte up to 7 columns and 5 rows; beyond
// that they wrap.
ImageRgba Gradient(int w, int h) {
    ImageRgba img;
    img.width = w;
    img.height = h;
    // Rows are appended from the top down, four bytes to a pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.insert(img.pixels.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60),
                                                 static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x)});
    return img;
}

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndTheTopRowFirst) {
    ImageRgba img = Gradient(5, 3);
    std::string error;
    // Into a folder that does not exist yet, as previews are.
    std::string file = Path("Resources/Textures/7.png");
    ASSERT_TRUE(WritePng(file, img, error)) << error;
    ImageRgba back;
    ASSERT_TRUE(LoadImageFile(file, back, error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
    // The temporary file used for writing must not be left beside the result.
    EXPECT_FALSE(FileExists(file + ".tmp"));

    FlipRows(img);  // GL reads bottom-up
    EXPECT_EQ(img.pixels[1], 120);  // row 2 is now row 0
    // A second flip undoes the first; with three rows the middle one stays where it is.
    FlipRows(img);
    EXPECT_EQ(img.pixels, back.pixels);
}

TEST_F(ImageTest, BadFilesAndEmptyImagesSayWhichFile) {
    std::string error;
    ImageRgba img;
    Touch("not-a-picture.png");
    EXPECT_FALSE(LoadImageFile(Path("not-a-picture.png"), img, error));
    EXPECT_NE(error.find("not-a-picture.png"), std::string::npos) << error;
    EXPECT_FALSE(LoadImageFile(Path("missing.png"), img, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    // An image with no pixels is refused, and the error still names the file.
    EXPECT_FALSE(WritePng(Path("empty.png"), ImageRgba{}, error));
    EXPECT_NE(error.find("empty.png"), std::string::npos) << error;
}

TEST_F(ImageTest, TexturesComeFromTheDataFolderFirstThenTheContent) {
    std::string content = Path("content"), data = Path("data");
    // Lookup works on names alone, so files that hold no picture will do.
    Touch("content/textures/5.png");
    Touch("content/star.png");
    // The content folder keeps these under a lower-case "textures", while the data folder uses
    // "Resources/Textures".
    EXPECT_EQ(ResolveTexturePath(content, data, "Textures/5"), content + "/textures/5.png");
    EXPECT_EQ(ResolveTexturePath(content, data, "star"), content + "/star.png");
    // A preview captured into the data folder wins over the shipped one.
    Touch("data/Resources/Textures/5.png");
    EXPECT_EQ(ResolveTexturePath(content, data, "Textures/5"), data + "/Resources/Textures/5.png");
    EXPECT_EQ(ResolveTexturePath(content, data, "Textures/6"), "");
    EXPECT_EQ(ResolveTexturePath(content, data, ""), "");
    // Scene files cannot reach outside the two folders.
    Touch("outside.png");
    // The file does exist one level above both folders, so the empty result comes from the refusal
    // and not from a missing file.
    EXPECT_EQ(ResolveTexturePath(content, data, "../outside"), "");
}

}  // namespace
}  // namespace tumble
