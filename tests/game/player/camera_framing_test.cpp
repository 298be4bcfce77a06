// The camera's framing under the rig: every shipped level is seen whole
// between the HUD's bars at its start zoom, in phone and desktop shapes;
// the view control brings the whole board back after a zoom; a zoomed-in
// view keeps the cube on screen; previews fit their own square.

#include "game/player/BoardFraming.h"
#include "game/player/CameraFraming.h"
#include "game/player/CameraScript.h"
#include "platform/render/camera.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "support/level_fixture.h"
#include "support/shipped_level.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tumble {
namespace {

using testing::LevelFixture;

struct ScreenSize {
    int w, h;
    ScreenInsets insets;  // a phone's notch and home bar, either way up
};
constexpr ScreenSize kSizes[] = {
    {390, 844, {0, 0, 47, 34}}, {844, 390, {47, 47, 0, 21}}, {540, 960, {}}, {1280, 720, {}}};

class CameraFramingTest : public LevelFixture {
protected:
    void Open(int buildIndex, ScreenSize s) {
        engine.screenWidth = s.w;
        engine.screenHeight = s.h;
        engine.screenInsets = s.insets;
        LoadBuildIndex(buildIndex);
        Frames(3);
    }

    // Screen pixels (origin bottom-left) of a world point through the main camera.
    Vec3 OnScreen(Vec3 p) {
        Camera* cam = engine.MainCamera();
        float w = static_cast<float>(engine.screenWidth), h = static_cast<float>(engine.screenHeight);
        glm::vec4 clip = cam->Projection(w / h) * cam->View() * glm::vec4(p, 1);
        return {(clip.x / clip.w + 1) * 0.5f * w, (clip.y / clip.w + 1) * 0.5f * h, clip.w};
    }

    // The space between the bars: y from the bottom bar's top to the top bar's bottom.
    std::pair<float, float> Between() {
        float bottom = 0, top = static_cast<float>(engine.screenHeight);
        bool sawTop = false, sawBottom = false;
        for (const PlacedWidget& p : RectLayout(engine.screenWidth, engine.screenHeight, engine.screenInsets).Place(engine)) {
            if (p.object->name == "Top Bar") top = p.rect.min.y, sawTop = true;
            if (p.object->name == "Bottom Bar") bottom = p.rect.max.y, sawBottom = true;
        }
        EXPECT_TRUE(sawTop && sawBottom) << "the level's HUD has no bars";
        return {bottom, top};
    }
};

TEST_F(CameraFramingTest, EveryShippedLevelIsWholeBetweenTheBarsAtItsStart) {
    int levels = engine.sceneCountInBuildSettings();
    ASSERT_GT(levels, 2);
    for (int index = 2; index < levels; ++index)
        for (ScreenSize s : kSizes) {
            SCOPED_TRACE(::testing::Message() << "build " << index << " at " << s.w << "x" << s.h);
            Open(index, s);
            auto [bottom, top] = Between();
            std::vector<Vec3> corners = BoardCorners(engine);
            ASSERT_FALSE(corners.empty());
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const Vec3& c : corners) {
                Vec3 p = OnScreen(c);
                ASSERT_GT(p.z, 0) << "behind the camera";
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            float left = s.insets.left, right = static_cast<float>(s.w) - s.insets.right;
            EXPECT_GE(minX, left);
            EXPECT_LE(maxX, right);
            EXPECT_GE(minY, bottom);
            EXPECT_LE(maxY, top);
            EXPECT_LE(top, static_cast<float>(s.h) - s.insets.top) << "the top bar under the notch";
            EXPECT_GE(bottom, s.insets.bottom) << "the bottom bar under the home bar";
            // Not a speck either: the board spans most of the band one way or the other.
            float fill = std::max((maxX - minX) / (right - left), (maxY - minY) / (top - bottom));
            EXPECT_GT(fill, 0.75f);
        }
}

TEST_F(CameraFramingTest, ZoomingInKeepsTheCubeInViewAndTheViewControlBringsTheBoardBack) {
    Open(testing::BuildIndexOf("level-34.json"), kSizes[0]);
    Camera* cam = engine.MainCamera();
    float start = cam->fieldOfView;
    cam->fieldOfView = 20;
    Frames(2);
    Vec3 cube = OnScreen(Player().transform().position());
    auto [bottom, top] = Between();
    EXPECT_GT(cube.x, 0);
    EXPECT_LT(cube.x, static_cast<float>(engine.screenWidth));
    EXPECT_GT(cube.y, bottom);
    EXPECT_LT(cube.y, top);
    Press(Key::V);
    EXPECT_FLOAT_EQ(cam->fieldOfView, start);
}

TEST_F(CameraFramingTest, TheFramingTurnsWithTheRigAndStaysWhole) {
    Open(testing::BuildIndexOf("level-10.json"), kSizes[0]);
    CameraScript* rig = engine.FindObjectOfType<CameraScript>();
    ASSERT_NE(rig, nullptr);
    rig->transform().Rotate({0, 1, 0}, 90, true);
    Frames(2);
    auto [bottom, top] = Between();
    for (const Vec3& c : BoardCorners(engine)) {
        Vec3 p = OnScreen(c);
        EXPECT_GE(p.x, -0.5f);
        EXPECT_LE(p.x, engine.screenWidth + 0.5f);
        EXPECT_GE(p.y, bottom - 0.5f);
        EXPECT_LE(p.y, top + 0.5f);
    }
    // The camera looks along the rig's forward, tilted down.
    Vec3 f = engine.MainCamera()->transform().forward();
    EXPECT_GT(f.x, 0.3f);
    EXPECT_LT(f.y, -0.5f);
}

// The shipped player's gesture speeds, with the menu's default pan setting
// (0.5): a wide spread of two fingers (600 pixels, 200 CSS pixels on a
// phone) zooms by well under the whole 20..90 range, and a steady sideways
// drag of 540 pixels over half a second turns the view about a quarter turn.
TEST_F(CameraFramingTest, OnePinchOrDragIsAComfortableAmount) {
    engine.settings().SetFloat("Camera Pan Speed", 0.5f);
    Open(2, kSizes[0]);
    Camera* cam = engine.MainCamera();
    float before = cam->fieldOfView;
    input.TwoFingers({100, 400}, {200, 400}, {-200, 400}, {500, 400}, 30);
    Frames(40);
    EXPECT_LT(before - cam->fieldOfView, 35);
    EXPECT_GT(before - cam->fieldOfView, 15);

    Transform& rig = engine.FindObjectOfType<CameraScript>()->transform();
    float yaw = rig.eulerAngles().y;
    input.TwoFingers({100, 300}, {100, 600}, {640, 300}, {640, 600}, 30);
    Frames(40);
    float turned = std::remainder(rig.eulerAngles().y - yaw, 360.0f);
    EXPECT_GT(std::abs(turned), 75);
    EXPECT_LT(std::abs(turned), 110);
}

TEST(FitCameraPosition, PointsLandInsideTheBandAndTouchItsEdges) {
    std::vector<Vec3> pts;
    for (int x = -3; x <= 3; x += 6)
        for (int z = -1; z <= 8; z += 9) pts.push_back({float(x), 0, float(z)});
    CameraLens lens{FromEuler({50, 30, 0}), 60, 0.5f};
    FramingBand band{-0.9f, 0.9f, -0.6f, 0.7f};
    Vec3 eye = FitCameraPosition(pts, lens, band);
    float minX = 9, maxX = -9, minY = 9, maxY = -9;
    for (const Vec3& p : pts) {
        Vec3 d = ProjectToDevice(p, eye, lens);
        ASSERT_GT(d.z, 0);
        minX = std::min(minX, d.x), maxX = std::max(maxX, d.x), minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
    }
    EXPECT_GE(minX, band.left - 1e-4f);
    EXPECT_LE(maxX, band.right + 1e-4f);
    EXPECT_GE(minY, band.bottom - 1e-4f);
    EXPECT_LE(maxY, band.top + 1e-4f);
    // The nearest such camera: one axis is filled edge to edge.
    bool fillsX = minX < band.left + 1e-3f && maxX > band.right - 1e-3f;
    bool fillsY = minY < band.bottom + 1e-3f && maxY > band.top - 1e-3f;
    EXPECT_TRUE(fillsX || fillsY);
}

}  // namespace
}  // namespace tumble
