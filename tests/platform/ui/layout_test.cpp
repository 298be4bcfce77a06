// Widget rectangles against the reference screen, the safe area and the
// turned reference screen, hit-testing, drop-down rows and slider positions.
#include "platform/scene/engine.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/landscape_placement.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

void ExpectRect(const ScreenRect& r, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_EQ(r.min.x, x0);
    EXPECT_FLOAT_EQ(r.min.y, y0);
    EXPECT_FLOAT_EQ(r.max.x, x1);
    EXPECT_FLOAT_EQ(r.max.y, y1);
}

template <class W = Image>
W& AddWidget(GameObject& o, Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    W& w = o.AddComponent<W>();
    w.anchorMin = aMin;
    w.anchorMax = aMax;
    w.offsetMin = oMin;
    w.offsetMax = oMax;
    return w;
}

TEST(ReferenceScale, SmallerRatioSoTheReferenceScreenAlwaysFits) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {
        {1080, 1920, 1.0f},   // the reference itself
        {540, 960, 0.5f},     // a smaller phone
        {1280, 720, 0.375f},  // desktop: height decides
        {2160, 1920, 1.0f},   // wide: height decides
        {1080, 3840, 1.0f},   // tall: width decides
        {0, 0, 1.0f / 1920},  // a minimised window does not divide by zero
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ReferenceScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(PlaceRect, AnchorsAreFractionsOffsetsAreScaledReferencePixels) {
    Image w;
    ScreenRect screen{{0, 0}, {1280, 720}};
    const float s = 0.375f;
    // Stretched over the parent with no offsets: the parent itself.
    w.anchorMin = {0, 0}, w.anchorMax = {1, 1}, w.offsetMin = {0, 0}, w.offsetMax = {0, 0};
    ExpectRect(PlaceRect(w, screen, s), 0, 0, 1280, 720);
    // A point anchor in the centre with +-100 reference pixels.
    w.anchorMin = w.anchorMax = {0.5f, 0.5f}, w.offsetMin = {-100, -100}, w.offsetMax = {100, 100};
    ExpectRect(PlaceRect(w, screen, s), 602.5f, 322.5f, 677.5f, 397.5f);
    // Pinned to the top-left corner, as the level's pause button is.
    w.anchorMin = w.anchorMax = {0, 1}, w.offsetMin = {30, -150}, w.offsetMax = {150, -30};
    ExpectRect(PlaceRect(w, screen, s), 11.25f, 663.75f, 56.25f, 708.75f);
    // A band across the top with side margins.
    w.anchorMin = {0, 1}, w.anchorMax = {1, 1}, w.offsetMin = {40, -150}, w.offsetMax = {-40, -40};
    ExpectRect(PlaceRect(w, screen, s), 15, 663.75f, 1265, 705);
    // Inside a parent that is not at the origin.
    ScreenRect parent{{100, 200}, {300, 400}};
    w.anchorMin = {0.5f, 0}, w.anchorMax = {1, 0.5f}, w.offsetMin = {0, 10}, w.offsetMax = {-10, 0};
    ExpectRect(PlaceRect(w, parent, 1.0f), 200, 210, 290, 300);
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { engine.log.SetEcho(false); }
    Engine engine;
};

TEST_F(LayoutTest, ChildrenSitInTheNearestAncestorWidgetAndHiddenOnesAreLeftOut) {
    GameObject& ui = engine.CreateObject("UI");  // no widget: the screen frames its children
    GameObject& panel = engine.CreateObject("Panel", &ui);
    AddWidget(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -100}, {200, 100});
    GameObject& group = engine.CreateObject("Group", &panel);  // no widget either
    GameObject& label = engine.CreateObject("Label", &group);
    AddWidget<Text>(label, {0, 0}, {1, 1}, {10, 10}, {-10, -10});
    GameObject& hidden = engine.CreateObject("Hidden", &panel);
    AddWidget(hidden, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& underHidden = engine.CreateObject("Under hidden", &hidden);
    AddWidget(underHidden, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    hidden.SetActive(false);
    GameObject& frameOnly = engine.CreateObject("Frame only", &panel);
    AddWidget(frameOnly, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}).enabled = false;
    GameObject& inFrame = engine.CreateObject("In frame", &frameOnly);
    AddWidget(inFrame, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});

    RectLayout layout(1080, 1920);
    auto placed = layout.Place(engine);
    ASSERT_EQ(placed.size(), 3u);  // panel, label, in-frame; the disabled frame is not drawn
    EXPECT_EQ(placed[0].object, &panel);
    ExpectRect(placed[0].rect, 340, 860, 740, 1060);
    EXPECT_EQ(placed[1].object, &label);
    ExpectRect(placed[1].rect, 350, 870, 730, 1050);
    // A disabled widget still frames its children.
    EXPECT_EQ(placed[2].object, &inFrame);
    ExpectRect(placed[2].rect, 340, 860, 540, 960);
}

TEST_F(LayoutTest, PortraitLayoutFitsLandscapeAndPortraitWindows) {
    // The level's completion panel, 840 x 1000 reference pixels in the centre,
    // with a button pinned to its lower half.
    GameObject& panel = engine.CreateObject("Complete Panel");
    AddWidget(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {-420, -500}, {420, 500});
    GameObject& next = engine.CreateObject("Next Level", &panel);
    AddWidget<Button>(next, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -300}, {300, -180});
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}, {1920, 1080}, {480, 800}, {1000, 1000}}) {
        RectLayout layout(w, h);
        for (const PlacedWidget& p : layout.Place(engine)) {
            EXPECT_GE(p.rect.min.x, 0) << w << "x" << h;
            EXPECT_GE(p.rect.min.y, 0) << w << "x" << h;
            EXPECT_LE(p.rect.max.x, static_cast<float>(w)) << w << "x" << h;
            EXPECT_LE(p.rect.max.y, static_cast<float>(h)) << w << "x" << h;
        }
    }
}

// A phone's notch and home bar: what is kept inside the safe area is placed
// in the screen less the insets, the rest (a backdrop) on the whole screen.
TEST_F(LayoutTest, InsideTheSafeAreaOnlyWhereAsked) {
    GameObject& backdrop = engine.CreateObject("Backdrop");
    AddWidget(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& ui = engine.CreateObject("UI");
    ui.AddComponent<CanvasScaler>().insideSafeArea = true;
    GameObject& bar = engine.CreateObject("Top Bar", &ui);
    AddWidget(bar, {0, 1}, {1, 1}, {0, -100}, {0, 0});
    GameObject& pause = engine.CreateObject("Pause", &bar);
    AddWidget<Button>(pause, {0, 0}, {0, 1}, {0, 0}, {100, 0});

    struct Case {
        int w, h;
        ScreenInsets insets;
        ScreenRect safe;
    } cases[] = {
        {1080, 1920, {}, {{0, 0}, {1080, 1920}}},                          // a desktop window
        {1080, 1920, {0, 0, 140, 100}, {{0, 100}, {1080, 1780}}},           // portrait notch
        {1920, 1080, {140, 140, 0, 60}, {{140, 60}, {1780, 1080}}},         // landscape notch
        {100, 100, {80, 80, -5, 200}, {{50, 50}, {50, 50}}},                // nonsense: a point in the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        RectLayout layout(c.w, c.h, c.insets);
        ExpectRect(layout.safeArea(), c.safe.min.x, c.safe.min.y, c.safe.max.x, c.safe.max.y);
        auto placed = layout.Place(engine);
        ASSERT_EQ(placed.size(), 3u);
        ExpectRect(placed[0].rect, 0, 0, static_cast<float>(c.w), static_cast<float>(c.h));
        EXPECT_FLOAT_EQ(placed[1].rect.max.y, c.safe.max.y);
        EXPECT_FLOAT_EQ(placed[1].rect.min.x, c.safe.min.x);
        EXPECT_FLOAT_EQ(placed[1].rect.max.x, c.safe.max.x);
        EXPECT_FLOAT_EQ(placed[2].rect.min.x, c.safe.min.x);  // the bar's child follows it in
    }
}

// A menu made for a portrait phone takes its landscape placement on a
// screen wider than tall, on the turned reference screen (1920 x 1080).
TEST_F(LayoutTest, TurnedReferenceScreenAndLandscapePlacement) {
    EXPECT_FLOAT_EQ(TurnedReferenceScale(1080, 1920), 1.0f);
    EXPECT_FLOAT_EQ(TurnedReferenceScale(1920, 1080), 1.0f);
    EXPECT_FLOAT_EQ(TurnedReferenceScale(844, 390), 390.0f / 1080);
    EXPECT_FLOAT_EQ(TurnedReferenceScale(1280, 720), 1280.0f / 1920);
    EXPECT_FLOAT_EQ(TurnedReferenceScale(1000, 1000), 1000.0f / 1920);  // square: the portrait reference

    GameObject& ui = engine.CreateObject("UI");
    ui.AddComponent<CanvasScaler>().turnWithScreen = true;
    GameObject& start = engine.CreateObject("Start", &ui);
    AddWidget<Button>(start, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 100}, {300, 250});
    LandscapePlacement& turned = start.AddComponent<LandscapePlacement>();
    turned.anchorMin = turned.anchorMax = {0.5f, 0.5f};
    turned.offsetMin = {60, -75};
    turned.offsetMax = {660, 75};

    RectLayout portrait(540, 960);
    auto placed = portrait.Place(engine);
    ASSERT_EQ(placed.size(), 1u);
    ExpectRect(placed[0].rect, 120, 530, 420, 605);
    EXPECT_FLOAT_EQ(placed[0].scale, 0.5f);

    RectLayout landscape(960, 540);
    placed = landscape.Place(engine);
    ASSERT_EQ(placed.size(), 1u);
    ExpectRect(placed[0].rect, 510, 232.5f, 810, 307.5f);
    EXPECT_FLOAT_EQ(placed[0].scale, 0.5f);
}

TEST_F(LayoutTest, HitTestTakesTheTopmostWidgetThatTakesHits) {
    GameObject& button = engine.CreateObject("Button");
    AddWidget<Button>(button, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    GameObject& label = engine.CreateObject("Label", &button);
    AddWidget<Text>(label, {0, 0}, {1, 1}, {0, 0}, {0, 0}).raycastTarget = false;
    GameObject& panel = engine.CreateObject("Panel");
    AddWidget(panel, {0, 0}, {0, 0}, {50, 0}, {150, 100});

    RectLayout layout(1080, 1920);
    auto placed = layout.Place(engine);
    auto objectAt = [&](Vec2 p) {
        const PlacedWidget* hit = RectLayout::HitTest(placed, p);
        return hit ? hit->object : nullptr;
    };
    EXPECT_EQ(objectAt({10, 10}), &button);   // the label lets hits through
    EXPECT_EQ(objectAt({60, 10}), &panel);    // drawn later, on top
    EXPECT_EQ(objectAt({49.9f, 50}), &button);
    EXPECT_EQ(objectAt({50, 50}), &panel);    // a shared edge belongs to one side
    EXPECT_EQ(objectAt({150, 50}), nullptr);  // upper edges are outside
    EXPECT_EQ(objectAt({-1, -1}), nullptr);
    panel.SetActive(false);
    placed = layout.Place(engine);
    EXPECT_EQ(objectAt({60, 10}), &button);
}

TEST(DropdownRows, OpenDownwardAndFlipAboveNearTheBottom) {
    RectLayout layout(1080, 1920);
    ScreenRect box{{100, 1000}, {500, 1100}};
    ExpectRect(layout.DropdownItemRect(box, 3, 0), 100, 900, 500, 1000);
    ExpectRect(layout.DropdownItemRect(box, 3, 2), 100, 700, 500, 800);
    EXPECT_EQ(layout.DropdownItemAt(box, 3, {300, 750}), 2);
    EXPECT_EQ(layout.DropdownItemAt(box, 3, {300, 1050}), -1);  // the box itself is no row
    EXPECT_EQ(layout.DropdownItemAt(box, 3, {600, 950}), -1);

    ScreenRect low{{100, 150}, {500, 250}};  // three rows would leave the screen below
    ExpectRect(layout.DropdownItemRect(low, 3, 0), 100, 250, 500, 350);
    ExpectRect(layout.DropdownItemRect(low, 3, 2), 100, 450, 500, 550);
    EXPECT_EQ(layout.DropdownItemAt(low, 3, {300, 300}), 0);
}

TEST(SliderTrack, KnobRunsBetweenTheEndsAndValuesFollowThePointer) {
    ScreenRect r{{100, 0}, {500, 40}};  // knob radius 20: track 120..480
    Slider s;
    s.minValue = 0;
    s.maxValue = 2;
    struct Case {
        float x, value;
    } cases[] = {{120, 0}, {480, 2}, {300, 1}, {0, 0}, {900, 2}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RectLayout::SliderValueAt(r, s, c.x), c.value) << c.x;
    s.value = 0.5f;
    EXPECT_FLOAT_EQ(RectLayout::SliderKnobX(r, s), 210);
    s.value = 7;  // out of range draws at the end
    EXPECT_FLOAT_EQ(RectLayout::SliderKnobX(r, s), 480);
}

}  // namespace
}  // namespace tumble
