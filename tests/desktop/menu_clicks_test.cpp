// The menus in a real window (run under Xvfb by ctest): a scripted pointer
// clicks through main menu -> how to play -> settings -> start -> level
// select -> level 1, in a desktop-shaped window and phone-shaped ones both
// ways up. Each screen is read back from the window, written to the shots
// folder for a look, and checked where its widgets are; every control on
// it is a thumb's size (48 pixels on its short side, one pixel per CSS
// pixel) and on the screen.

#include "desktop_boot.h"
#include "game/level/GameController.h"
#include "game/menus/LevelSelectionElementButtonScript.h"
#include "game/player/PlayerScript.h"
#include "platform/input/scripted_input.h"
#include "platform/render/image.h"
#include "platform/scene/engine.h"
#include "platform/ui/layout.h"
#include "platform/window/desktop.h"
#include "platform/window/gl_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tumble {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    float r, g, b;
    float brightness() const { return (r + g + b) / 3; }
};

Rgb PixelAt(const ImageRgba& img, Vec2 p) {
    // Layout points have y up from the bottom; image rows run from the top.
    int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
    int y = std::clamp(img.height - 1 - static_cast<int>(p.y), 0, img.height - 1);
    const uint8_t* px = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
}

// Shares of light (panel) and dark (type) pixels over a rectangle.
std::pair<float, float> LightAndDark(const ImageRgba& img, const ScreenRect& r) {
    int light = 0, dark = 0, n = 0;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            float b = PixelAt(img, {r.min.x + r.width() * (static_cast<float>(i) + 0.5f) / 60,
                                    r.min.y + r.height() * (static_cast<float>(j) + 0.5f) / 60})
                          .brightness();
            light += b > 0.85f;
            dark += b < 0.4f;
            ++n;
        }
    return {static_cast<float>(light) / static_cast<float>(n), static_cast<float>(dark) / static_cast<float>(n)};
}

// Mean colour over the middle of a rectangle.
Rgb MeanIn(const ImageRgba& img, const ScreenRect& r) {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            Rgb c = PixelAt(img, {r.min.x + r.width() * static_cast<float>(i) / 8, r.min.y + r.height() * static_cast<float>(j) / 8});
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
            ++n;
        }
    return {sum.r / static_cast<float>(n), sum.g / static_cast<float>(n), sum.b / static_cast<float>(n)};
}

class MenuClicks : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
        auto [w, h] = GetParam();
        size_ = std::to_string(w) + "x" + std::to_string(h);
        dataDir_ = fs::temp_directory_path() / ("tumble-desktop-" + size_ + "-" + std::to_string(::getpid()));
        std::string why;
        ASSERT_TRUE(BootForWindowTest(engine_, dataDir_, why)) << why;
        // A player who has finished the first level with two stars.
        engine_.settings().SetInt("Highest Unlocked Scene", 3);
        engine_.settings().SetInt("Stars2", 2);
        ASSERT_TRUE(engine_.LoadSceneNow(0, &why)) << why;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    // The rectangle the layout gives the first widget of type W on the object at `path`.
    template <class W>
    ScreenRect RectOf(GameObject* object) {
        RectLayout layout(engine_.screenWidth, engine_.screenHeight, engine_.screenInsets);
        for (const PlacedWidget& p : layout.Place(engine_))
            if (p.object == object && dynamic_cast<W*>(p.widget)) return p.rect;
        ADD_FAILURE() << "no placed widget on " << (object ? object->name : std::string("(none)"));
        return {};
    }
    ScreenRect ButtonRect(const std::string& path) { return RectOf<Button>(engine_.activeScene()->Find(path)); }

    void ExpectThumbSizedControls() {
        RectLayout layout(engine_.screenWidth, engine_.screenHeight, engine_.screenInsets);
        const ScreenRect& screen = layout.safeArea();
        int controls = 0;
        for (const PlacedWidget& p : layout.Place(engine_)) {
            if (!dynamic_cast<Button*>(p.widget) && !dynamic_cast<Slider*>(p.widget) && !dynamic_cast<Dropdown*>(p.widget))
                continue;
            ++controls;
            EXPECT_GE(std::min(p.rect.width(), p.rect.height()), 48.0f) << p.object->name;
            EXPECT_TRUE(p.rect.min.x >= screen.min.x && p.rect.max.x <= screen.max.x && p.rect.min.y >= screen.min.y &&
                        p.rect.max.y <= screen.max.y)
                << p.object->name << " leaves the screen";
        }
        EXPECT_GT(controls, 0);
    }

    // A tap: down on the next frame, up on the one after.
    void Click(Vec2 at) {
        script_.At(0).touches.push_back({0, TouchPhase::Began, at, {0, 0}});
        script_.At(1).touches.push_back({0, TouchPhase::Ended, at, {0, 0}});
    }

    // The window's picture as it stands, also written to the shots folder.
    ImageRgba Shot(const std::string& name) {
        ImageRgba img;
        auto* gl = dynamic_cast<GlRenderer*>(engine_.renderBackend());
        if (!gl) {
            ADD_FAILURE() << "no GL renderer";
            return img;
        }
        gl->Render(engine_);
        EXPECT_TRUE(gl->ReadScreen(engine_.screenWidth, engine_.screenHeight, img));
        std::string error;
        std::string file = std::string(TUMBLE_SHOTS_DIR) + "/" + name + "-" + size_ + ".png";
        EXPECT_TRUE(WritePng(file, img, error)) << error;
        shots_.push_back(file);
        return img;
    }

    Engine engine_;
    ScriptedInput script_;
    fs::path dataDir_;
    std::string size_;
    std::vector<std::string> shots_;
};

// One step of the walk: runs once its condition holds (after the scene had
// a few frames to settle), then the next step waits.
struct Step {
    std::function<bool()> ready;
    std::function<void()> run;
};

TEST_P(MenuClicks, MenuToLevelSelectToLevelOne) {
    auto [w, h] = GetParam();
    const Rgb cardWhite{0.97f, 0.97f, 0.98f};
    auto near = [](Rgb a, Rgb b, float tol) { return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol; };
    auto in = [&](int buildIndex) { return [this, buildIndex] { return engine_.activeBuildIndex() == buildIndex; }; };
    auto shown = [&](const std::string& path) {
        return [this, path] {
            GameObject* o = engine_.activeScene()->Find(path);
            return o && o->activeInHierarchy();
        };
    };
    auto hidden = [&](const std::string& path) {
        return [this, path] {
            GameObject* o = engine_.activeScene()->Find(path);
            return o && !o->activeInHierarchy();
        };
    };

    std::vector<Step> steps = {
        {in(0), [&] {
             ImageRgba img = Shot("menu");
             ExpectThumbSizedControls();
             ScreenRect start = ButtonRect("UI/Start");
             // The card is white and its accent dot is the palette's green.
             EXPECT_TRUE(near(PixelAt(img, {start.max.x - start.width() * 0.1f, start.centre().y}), cardWhite, 0.08f));
             ScreenRect dot = RectOf<Image>(engine_.activeScene()->Find("UI/Start/Accent"));
             Rgb g = PixelAt(img, dot.centre());
             EXPECT_GT(g.g, 0.8f);
             EXPECT_LT(g.r, 0.2f);
             Click(ButtonRect("UI/How To Play").centre());
         }},
        {shown("UI/Popup/Panel/Pages"), [&] {
             ImageRgba img = Shot("how-to-play");
             ExpectThumbSizedControls();
             ScreenRect popup = RectOf<Image>(engine_.activeScene()->Find("UI/Popup/Panel"));
             // Dark type on the light panel, and the menu behind it dimmed.
             auto [light, dark] = LightAndDark(img, popup);
             EXPECT_GT(light, 0.5f);
             EXPECT_GT(dark, 0.02f);
             Rgb corner = PixelAt(img, {w * 0.04f, h * 0.96f});
             EXPECT_LT(corner.brightness(), 0.6f);
             // The section's picture is drawn (the cube's black face in it).
             ScreenRect picture = RectOf<RawImage>(engine_.activeScene()->Find("UI/Popup/Panel/Pages/Picture"));
             EXPECT_GT(picture.width(), 40.0f);
             EXPECT_GT(LightAndDark(img, picture).second, 0.02f);
             Click(ButtonRect("UI/Popup/Panel/Pages/Next").centre());
         }},
        {[&] { return engine_.activeScene()->Find("UI/Popup/Panel/Pages/Page")->GetComponent<Text>()->text == "2 / 4"; },
         [&] {
             Shot("how-to-play-2");
             Click(ButtonRect("UI/Popup/Panel/Close").centre());
         }},
        {hidden("UI/Popup"), [&] { Click(ButtonRect("UI/Settings").centre()); }},
        {shown("UI/Popup/Panel/Settings"), [&] {
             Shot("settings");
             ExpectThumbSizedControls();
             EXPECT_FALSE(engine_.activeScene()->Find("UI/Popup/Panel/Popup Text")->activeInHierarchy());
             Click(ButtonRect("UI/Popup/Panel/Settings/Clear Progress").centre());
         }},
        {shown("UI/Warning"), [&] {
             Shot("clear-warning");
             ExpectThumbSizedControls();
             Click(ButtonRect("UI/Warning/Panel/No").centre());
         }},
        {hidden("UI/Warning"), [&] {
             EXPECT_FALSE(engine_.activeScene()->Find("UI/Popup")->activeInHierarchy());
             EXPECT_EQ(engine_.settings().GetInt("Stars2"), 2) << "no deletes nothing";
         }},
        {hidden("UI/Popup"), [&] { Click(ButtonRect("UI/Start").centre()); }},
        {in(1), [&] {
             ImageRgba img = Shot("level-select");
             ExpectThumbSizedControls();
             LevelSelectionElementButtonScript* first = nullptr;
             LevelSelectionElementButtonScript* third = nullptr;
             for (auto* b : engine_.FindObjectsOfType<LevelSelectionElementButtonScript>()) {
                 if (b->sceneIndex == 2) first = b;
                 if (b->sceneIndex == 4) third = b;
             }
             ASSERT_TRUE(first && third);
             EXPECT_FALSE(first->locked());
             EXPECT_TRUE(third->locked());
             // The first level shows its preview picture and two yellow
             // stars of three; the third one is tinted down under its padlock.
             ScreenRect open = RectOf<RawImage>(&first->gameObject());
             ScreenRect locked = RectOf<RawImage>(&third->gameObject());
             Rgb a = MeanIn(img, open), b = MeanIn(img, locked);
             EXPECT_FALSE(near(a, cardWhite, 0.05f)) << "no preview picture on the first level";
             EXPECT_LT(b.brightness(), a.brightness() - 0.1f);
             std::vector<Rgb> stars;
             for (int i = 0; i < 3; ++i) {
                 GameObject* star = &first->transform().GetChild(2)->GetChild(i)->gameObject();
                 stars.push_back(PixelAt(img, RectOf<Image>(star).centre()));
             }
             EXPECT_TRUE(near(stars[0], {1, 0.92f, 0.02f}, 0.1f));
             EXPECT_TRUE(near(stars[1], {1, 0.92f, 0.02f}, 0.1f));
             EXPECT_FALSE(near(stars[2], {1, 0.92f, 0.02f}, 0.3f));
             // A locked level does nothing when clicked; the open one starts.
             Click(locked.centre());
         }},
        {in(1), [&] {
             ScreenRect open;
             for (auto* b : engine_.FindObjectsOfType<LevelSelectionElementButtonScript>())
                 if (b->sceneIndex == 2) open = RectOf<Button>(&b->gameObject());
             Click(open.centre());
         }},
        {in(2), [&] {
             ImageRgba img = Shot("level-1");
             GameObject* title = engine_.activeScene()->Find("Level/UI/Level Name");
             ASSERT_TRUE(title);
             EXPECT_EQ(title->GetComponent<Text>()->text, "Level 1");
             // The board fills the middle of the view, not the sky.
             ScreenRect middle{{w * 0.35f, h * 0.3f}, {w * 0.65f, h * 0.6f}};
             Rgb sky = PixelAt(img, {w * 0.5f, h * 0.98f});
             EXPECT_FALSE(near(MeanIn(img, middle), sky, 0.06f));
             // Off the left edge of the board.
             script_.PressKey(Key::A);
         }},
        {[this] { return PlayerScript::justFell && PlayerScript::isFall; }, [&] {
             Shot("fall");
             GameObject* says = engine_.activeScene()->Find("Level/UI/Moment Text");
             ASSERT_TRUE(says);
             EXPECT_NE(says->GetComponent<Text>()->text, "");
         }},
        {[this] { return !PlayerScript::isFall && PlayerScript::allowRotate; }, [&] {
             const Key moves[] = {Key::W, Key::W, Key::D, Key::W};
             for (size_t i = 0; i < 4; ++i) script_.PressKey(moves[i], 30 * i);
         }},
        {[this] {
             // Won, and the panel up in its place with its first star.
             GameObject* c = engine_.FindWithTag("GameController");
             GameObject* star = engine_.activeScene()->Find("Level/UI/Complete Panel/Stars/Star 1");
             return c && c->GetComponent<GameController>()->isWin && star && star->activeSelf();
         },
         [&] {
             Shot("win");
             EXPECT_TRUE(engine_.activeScene()->Find("Level/UI/Complete Panel")->activeInHierarchy());
         }},
    };

    size_t next = 0;
    int settle = 0;
    long frames = 0;
    DesktopOptions d;
    d.width = w;
    d.height = h;
    d.scripted = &script_;
    d.frames = 3000;
    d.vsync = false;
    int status = RunDesktop(engine_, d, [&] {
        ++frames;
        if (next >= steps.size()) return false;
        if (!script_.Idle() || !steps[next].ready()) {
            settle = 0;
            return true;
        }
        // A few frames for the screen to settle (camera follow, first frames).
        if (++settle < 20) return true;
        settle = 0;
        steps[next++].run();
        return !::testing::Test::HasFatalFailure();
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(next, steps.size()) << "stopped waiting for step " << next << " after " << frames << " frames";
    for (const std::string& s : shots_) std::printf("screenshot: %s\n", s.c_str());
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuClicks, ::testing::Values(std::pair{1280, 720}, std::pair{540, 960}, std::pair{390, 844}, std::pair{844, 390}),
                         [](const auto& window) { return std::to_string(window.param.first) + "x" + std::to_string(window.param.second); });

}  // namespace
}  // namespace tumble
