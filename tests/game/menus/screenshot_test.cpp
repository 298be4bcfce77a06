// Preview pictures: the level camera's capture over two frames, with and
// without off-screen rendering, and the shipped pictures of every level.
#include "support/level_fixture.h"

#include "game/menus/ScreenshotHandler.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/texture_path.h"
#include "platform/storage/file_util.h"

#include <algorithm>

namespace tumble::testing {
namespace {

// Off-screen rendering that paints the target one grey and notes the zoom.
class FakeBackend : public RenderBackend {
public:
    // Ordinary frames draw nothing and leave the counter alone, so `calls` counts off-screen
    // captures only.
    void Render(Engine&) override {}
    bool RenderToImage(Engine&, Camera& camera, int width, int height, std::vector<uint8_t>& rgba) override {
        // Copied during the render because the zoom is back to normal once the frame ends, too
        // late for a test to read it from the camera.
        fieldOfView = camera.fieldOfView;
        size = {width, height};
        // Four bytes per pixel, all 200, alpha included: 512 x 512 gives 1,048,576 bytes. Widening
        // before multiplying keeps the product out of int range limits.
        rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 200);
        ++calls;
        return true;
    }
    float fieldOfView = 0;
    std::pair<int, int> size{0, 0};
    int calls = 0;
};

class Previews : public LevelFixture {
protected:
    // The two zooms differ, 70 in play and 35 for the preview, so a test can tell which one is in
    // force. The final 7 is the index the picture's file name is expected to carry.
    void LoadLevelSeven() {
        LoadSceneJson(LevelScene(Floor(0, 2, 0, 2), R"({"startZoomDegrees": 70, "previewScreenshotZoomInPercentage": 35})"), 7);
        Frames(3);
    }
    std::string PreviewPath(int index) { return engine.dataDir + "/Resources/Textures/" + std::to_string(index) + ".png"; }
    // Matches a whole log line exactly; a line that merely contains the text does not count.
    bool Logged(const std::string& line) {
        const auto& lines = engine.log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(Previews, CaptureWritesThePictureAfterTheNextFrameAndRestoresTheZoom) {
    FakeBackend backend;
    engine.SetRenderBackend(&backend);
    LoadLevelSeven();
    Camera* camera = engine.MainCamera();
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 70);
    MakeDirs(engine.dataDir + "/Resources/Textures");
    std::string ignored;
    // Text that is no image sits at the target first, so decoding a 512 x 512 picture later proves
    // the old file was replaced.
    ASSERT_TRUE(WriteFileAtomic(PreviewPath(7), "an older picture", ignored));

    // The request itself only switches the zoom; rendering, writing and restoring happen within
    // the next frame.
    ScreenshotHandler::TakeScreenshot_Static(512, 512);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 35) << "the frame being captured shows the preview zoom";
    EXPECT_EQ(backend.calls, 0);
    Frame();
    EXPECT_EQ(backend.calls, 1);
    EXPECT_FLOAT_EQ(backend.fieldOfView, 35);
    EXPECT_EQ(backend.size, (std::pair{512, 512}));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 70);
    ImageRgba png;
    std::string error;
    ASSERT_TRUE(LoadImageFile(PreviewPath(7), png, error)) << error;
    EXPECT_EQ(png.width, 512);
    EXPECT_EQ(png.height, 512);
    EXPECT_EQ(png.pixels[0], 200);
    EXPECT_TRUE(Logged("Saved CameraScreenshot.png"));

    Frame();
    EXPECT_EQ(backend.calls, 1) << "one capture per request";
    // The backend is a local of this test while the engine belongs to the fixture, so it is
    // detached before it goes out of scope.
    engine.SetRenderBackend(nullptr);
}

TEST_F(Previews, WithoutOffscreenRenderingNothingIsWrittenAndTheZoomComesBack) {
    LoadLevelSeven();
    ScreenshotHandler::TakeScreenshot_Static(512, 512);
    Frame();
    EXPECT_FALSE(FileExists(PreviewPath(7)));
    EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 70);
    EXPECT_FALSE(Logged("Saved CameraScreenshot.png"));
    const auto& lines = engine.log.Lines();
    // Exactly one line: neither a silent failure nor a message repeated.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("ScreenshotHandler:"); }), 1)
        << "one line says why";
}

TEST_F(Previews, AfterTheLevelIsGoneACaptureRequestDoesNothing) {
    FakeBackend backend;
    engine.SetRenderBackend(&backend);
    LoadLevelSeven();
    LoadBuildIndex(0);
    // A working backend is still attached, so zero calls means the request was dropped, not that
    // rendering was unavailable.
    ScreenshotHandler::TakeScreenshot_Static(512, 512);
    Frames(2);
    EXPECT_EQ(backend.calls, 0);
    engine.SetRenderBackend(nullptr);
}

// Every level of the build ships its 512 x 512 preview where the level
// select's "Textures/<index>" resolves.
TEST_F(Previews, EveryLevelOfTheBuildHasItsPicture) {
    // Levels start at build index 2 and the count is exclusive: a count of 5 checks 2, 3 and 4.
    for (int index = 2; index < engine.sceneCountInBuildSettings(); ++index) {
        std::string path = ResolveTexturePath(engine.contentDir, "", "Textures/" + std::to_string(index));
        ASSERT_FALSE(path.empty()) << "no preview for build index " << index << " (make it with tumble --capture-previews)";
        ImageRgba png;
        std::string error;
        ASSERT_TRUE(LoadImageFile(path, png, error)) << error;
        EXPECT_EQ(png.width, ScreenshotHandler::screenshotDimension()) << path;
        EXPECT_EQ(png.height, ScreenshotHandler::screenshotDimension()) << path;
    }
}

}  // namespace
}  // namespace tumble::testing
