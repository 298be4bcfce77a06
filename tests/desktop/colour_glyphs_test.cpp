// Colour glyphs in a real window (run under Xvfb by ctest): a row of gates
// and a row of paint pads, one of each palette colour, seen by a camera at
// the game's usual pitch. Each glyph is read back from the picture on a
// grid of points in its own square and compared with all five shapes: it
// must match its own index's shape, and every other shape clearly worse. With the
// setting turned off in the menu's settings popup the same picture has no
// glyph pixels at all.

#include "desktop_boot.h"
#include "game/devices/ColourGlyphs.h"
#include "game/menus/MenuScript.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/file_util.h"
#include "platform/window/desktop.h"
#include "platform/window/gl_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tumble {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

// The five shapes as signed distances in the glyph's own units (negative
// inside), drawn up from their descriptions rather than from the shader:
// a dot, a cross of two diagonal bars, a triangle pointing away from the
// camera, a square, a ring. Convex pieces use the largest of their edge
// distances, which never overstates how far outside a point is.
float BoxDistance(Vec2 p, Vec2 half) { return std::max(std::abs(p.x) - half.x, std::abs(p.y) - half.y); }

float ShapeDistance(int shape, Vec2 p) {
    switch (shape) {
        case 0: return glm::length(p) - 0.42f;
        case 1: {
            Vec2 r = Vec2(p.x + p.y, p.y - p.x) * 0.70710678f;
            return std::min(BoxDistance(r, {0.9f, 0.16f}), BoxDistance(r, {0.16f, 0.9f}));
        }
        case 2: {
            // Corners (+-0.85, -0.61) and (0, 0.86).
            Vec2 q = p + Vec2(0, 0.12f);
            float base = -0.49f - q.y;
            float side = (std::abs(q.x) * 0.8660254f + q.y * 0.5f) - 0.49f;
            return std::max(base, side);
        }
        case 3: return BoxDistance(p, {0.62f, 0.62f});
        default: return std::abs(glm::length(p) - 0.62f) - 0.17f;
    }
}

struct Rgb {
    float r, g, b;
};

Rgb PixelAt(const ImageRgba& img, Vec2 p) {
    int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
    int y = std::clamp(static_cast<int>(p.y), 0, img.height - 1);
    const uint8_t* px = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
}

// The glyph's white: no palette colour, lit or not, nor the sky, has all three channels up there.
bool IsGlyphWhite(Rgb c) { return std::min({c.r, c.g, c.b}) > 0.9f; }

class ColourGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
        dataDir_ = fs::temp_directory_path() / ("tumble-desktop-glyphs-" + std::to_string(::getpid()));
        std::string why;
        ASSERT_TRUE(BootForWindowTest(engine_, dataDir_, why)) << why;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    void LoadRows() {
        std::string objects =
            R"({"name": "Camera", "position": [3, 5.2, -3.2], "rotation": [52, 0, 0], "components": [{"type": "Camera"}]})";
        for (int i = 0; i < 5; ++i) {
            std::string x = std::to_string(i * 1.5f);
            std::string index = std::to_string(i);
            objects += R"(, {"template": "gate-red", "name": "Gate )" + index + R"(", "position": [)" + x +
                       R"(, 0, 1], "overrides": {"ColorController": {"thisColorIndex": )" + index + "}}}";
            objects += R"(, {"template": "paint-pad-red", "name": "Pad )" + index + R"(", "position": [)" + x +
                       R"(, -0.4, -0.6], "overrides": {"ColorController": {"thisColorIndex": )" + index + "}}}";
        }
        try {
            engine_.SetActiveScene(ContentLoader::BuildScene(engine_, Json::parse(R"({"objects": [)" + objects + "]}"),
                                                             "glyph-rows.json", 2));
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    // Runs a few frames in the window and keeps its last picture (rows from the bottom).
    ImageRgba Picture(const std::string& name) {
        ImageRgba img;
        ScriptedInput script;
        DesktopOptions d;
        d.width = kWidth;
        d.height = kHeight;
        d.scripted = &script;
        d.frames = 4;
        d.vsync = false;
        long frames = 0;
        int status = RunDesktop(engine_, d, [&] {
            if (++frames < 3) return true;
            auto* gl = dynamic_cast<GlRenderer*>(engine_.renderBackend());
            if (!gl) return false;
            gl->Render(engine_);
            EXPECT_TRUE(gl->ReadScreen(engine_.screenWidth, engine_.screenHeight, img));
            return false;
        });
        EXPECT_EQ(status, 0);
        std::string error;
        EXPECT_TRUE(WritePng(std::string(TUMBLE_SHOTS_DIR) + "/" + name + ".png", img, error)) << error;
        FlipRows(img);
        return img;
    }

    // Window pixels (origin bottom-left) of a point in the glyph's square on
    // the renderer: the top of its world box, up pointing away from the camera.
    Vec2 GlyphPoint(const MeshRenderer& r, const Camera& cam, Vec2 q) {
        Mat4 model = r.transform().localToWorld();
        auto mesh = r.mesh();
        Vec3 lo(1e30f), hi(-1e30f);
        for (const Vec3& v : mesh->positions) {
            Vec3 w = Vec3(model * glm::vec4(v, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        Vec3 meshLo(1e30f), meshHi(-1e30f);
        for (const Vec3& v : mesh->positions) {
            meshLo = glm::min(meshLo, v);
            meshHi = glm::max(meshHi, v);
        }
        Vec3 ext = meshHi - meshLo;
        std::array<float, 3> s = {glm::length(Vec3(model[0])) * ext.x, glm::length(Vec3(model[1])) * ext.y,
                                  glm::length(Vec3(model[2])) * ext.z};
        std::sort(s.begin(), s.end());
        float unit = std::max(0.32f * s[1], 0.14f) / 1.12f;
        Vec3 fwd = cam.transform().forward();
        Vec3 away = glm::normalize(Vec3(fwd.x, 0, fwd.z));
        Vec3 right(away.z, 0, -away.x);
        Vec3 world = Vec3((lo.x + hi.x) * 0.5f, hi.y, (lo.z + hi.z) * 0.5f) + (right * q.x + away * q.y) * unit;
        glm::vec4 clip = cam.Projection(static_cast<float>(kWidth) / kHeight) * cam.View() * glm::vec4(world, 1);
        Vec2 ndc = Vec2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (ndc.y * 0.5f + 0.5f) * kHeight};
    }

    // For each shape, the share of the grid points clearly inside or
    // clearly outside it (by 0.1 units) where the picture disagrees.
    std::array<float, 5> Mismatch(const ImageRgba& img, const MeshRenderer& r, const Camera& cam) {
        std::array<float, 5> out{};
        for (int shape = 0; shape < 5; ++shape) {
            int wrong = 0, counted = 0;
            for (int i = -19; i <= 19; ++i)
                for (int j = -19; j <= 19; ++j) {
                    Vec2 q(static_cast<float>(i) * 0.05f, static_cast<float>(j) * 0.05f);
                    float d = ShapeDistance(shape, q);
                    if (std::abs(d) < 0.1f) continue;
                    ++counted;
                    wrong += (d < 0) != IsGlyphWhite(PixelAt(img, GlyphPoint(r, cam, q)));
                }
            out[static_cast<size_t>(shape)] = static_cast<float>(wrong) / static_cast<float>(std::max(counted, 1));
        }
        return out;
    }

    Engine engine_;
    fs::path dataDir_;
};

TEST_F(ColourGlyphs, EachIndexShowsItsOwnShape) {
    LoadRows();
    ImageRgba img = Picture("colour-glyphs");
    ASSERT_EQ(img.width, kWidth);
    Camera* cam = engine_.MainCamera();
    ASSERT_TRUE(cam);
    for (const char* kind : {"Gate", "Pad"})
        for (int i = 0; i < 5; ++i) {
            std::string name = std::string(kind) + " " + std::to_string(i);
            GameObject* o = engine_.activeScene()->Find(name);
            ASSERT_TRUE(o) << name;
            auto* r = o->GetComponent<MeshRenderer>();
            ASSERT_EQ(r->glyph, i) << name;
            std::array<float, 5> m = Mismatch(img, *r, *cam);
            float own = m[static_cast<size_t>(i)];
            EXPECT_LT(own, 0.03f) << name;
            for (int s = 0; s < 5; ++s) {
                if (s == i) continue;
                EXPECT_GT(m[static_cast<size_t>(s)], own + 0.025f) << name << " looks like shape " << s;
            }
        }
}

TEST_F(ColourGlyphs, SettingOffDrawsNone) {
    // Turned off in the settings popup, as the player does it.
    ASSERT_TRUE(engine_.LoadSceneNow(0));
    engine_.Frame(kFixedFrameTime);
    auto* menu = engine_.FindObjectOfType<MenuScript>();
    ASSERT_TRUE(menu && menu->colourGlyphsDropdown);
    menu->OnSettingsButton();
    menu->colourGlyphsDropdown->SetValue(0);
    engine_.Frame(kFixedFrameTime);  // the stores reach their files
    EXPECT_EQ(engine_.extras().path(), (dataDir_ / "extras.json").string());
    std::string rules, extras;
    ASSERT_TRUE(ReadFile((dataDir_ / "settings.json").string(), rules));
    ASSERT_TRUE(ReadFile((dataDir_ / "extras.json").string(), extras));
    EXPECT_EQ(rules.find(kColourGlyphsKey), std::string::npos) << rules;
    EXPECT_NE(extras.find(kColourGlyphsKey), std::string::npos) << extras;
    LoadRows();
    ImageRgba img = Picture("colour-glyphs-off");
    ASSERT_EQ(img.width, kWidth);
    int white = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) white += IsGlyphWhite(PixelAt(img, {static_cast<float>(x), static_cast<float>(y)}));
    EXPECT_EQ(white, 0);
}

}  // namespace
}  // namespace tumble
