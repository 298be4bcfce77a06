// The menus with a gamepad only, through the scripted input's pad: from the
// main menu into level 1, the settings popup (a slider and the colour
// symbols list worked from the pad, B closing it), the level select's pages
// on the shoulders and on the arrows at a page's edge, and a level's pause panel, whose buttons the pad works
// without rolling or rewinding the cube.
#include "support/level_fixture.h"

#include "game/assist/AssistScript.h"
#include "game/devices/ColourGlyphs.h"
#include "game/menus/LevelSelectMenuScript.h"
#include "game/menus/LevelSelectionElementButtonScript.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/MenuScript.h"

namespace tumble::testing {
namespace {

GamepadState Pad(bool GamepadState::*button) {
    GamepadState p;
    p.*button = true;
    return p;
}

const GamepadState kA = Pad(&GamepadState::a), kB = Pad(&GamepadState::b), kUp = Pad(&GamepadState::dpadUp),
                   kDown = Pad(&GamepadState::dpadDown), kLeft = Pad(&GamepadState::dpadLeft),
                   kRight = Pad(&GamepadState::dpadRight), kLeftShoulder = Pad(&GamepadState::leftBumper),
                   kRightShoulder = Pad(&GamepadState::rightBumper), kStart = Pad(&GamepadState::start);

class PadMenus : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        nav = &AddMenuNavigation(engine);  // before the first scene, as the game does
    }
    // One push of the pad: pressed for a frame, let go the next.
    void Push(const GamepadState& pad) {
        input.PressPad(pad);
        Frame();
        Frame();
    }
    std::string Focused() {
        Widget* w = nav->focus().focused();
        return w ? w->gameObject().name : "(none)";
    }
    MenuScript& Menu() { return *engine.FindObjectOfType<MenuScript>(); }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

    MenuNavigation* nav = nullptr;
};

TEST_F(PadMenus, FromTheMainMenuIntoLevelOneWithPadButtonsOnly) {
    LoadBuildIndex(0);
    Frame();
    EXPECT_EQ(Focused(), "(none)") << "no focus until the pad is used";
    Push(kA);
    EXPECT_EQ(Focused(), "Start") << "the first press only shows the focus";
    EXPECT_TRUE(nav->focus().focused()->focused);
    Push(kDown);
    EXPECT_EQ(Focused(), "How To Play");
    Push(kUp);
    EXPECT_EQ(Focused(), "Start");
    Push(kUp);
    EXPECT_EQ(Focused(), "Start") << "nothing above: it stays";
    Push(kA);
    Frame();
    ASSERT_EQ(engine.activeBuildIndex(), 1);
    Frame();
    // The focus follows to the new screen, onto the level button nearest
    // where it was. Level 1, the one open on a fresh start, is top left:
    // up from the lower row, then left.
    for (int i = 0;; ++i) {
        Widget* w = nav->focus().focused();
        ASSERT_TRUE(w);
        auto* level = w->gameObject().GetComponent<LevelSelectionElementButtonScript>();
        ASSERT_TRUE(level) << w->gameObject().name << " is not a level button";
        if (level->sceneIndex == 2) break;
        ASSERT_LT(i, 4) << "no way to level 1";
        Push((level->sceneIndex - 2) % 6 >= 3 ? kUp : kLeft);
    }
    Push(kA);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 2);
}

TEST_F(PadMenus, SettingsPopupKeepsTheFocusAndBClosesIt) {
    LoadBuildIndex(0);
    Frame();
    Push(kDown);  // shows the focus on Start
    Push(kDown);
    Push(kDown);
    ASSERT_EQ(Focused(), "Settings");
    Push(kA);
    ASSERT_TRUE(Shown(Menu().settingsObject));
    // The focus moved into the popup: the menu's buttons under it are out of reach.
    Widget* w = nav->focus().focused();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->gameObject().transform().IsChildOf(Menu().popupMessageObject->transform()));
    for (int i = 0; i < 8; ++i) Push(kUp);
    EXPECT_EQ(Focused(), "Close") << "the popup's top";
    Push(kDown);
    EXPECT_EQ(Focused(), "Quality");
    Push(kRight);
    EXPECT_EQ(engine.settings().GetInt("Quality Level"), 2) << "sideways on a list picks the next option";
    Push(kDown);
    ASSERT_EQ(Focused(), "Pan Speed");
    Push(kLeft);
    EXPECT_NEAR(engine.settings().GetFloat("Camera Pan Speed"), 0.4f, 1e-5f) << "a tenth of the range";
    Push(kDown);
    Push(kDown);
    ASSERT_EQ(Focused(), "Glyphs");
    Push(kA);  // a press steps the list round: On to Off
    EXPECT_FALSE(ColourGlyphsShown(engine.extras()));
    EXPECT_FALSE(engine.settings().HasKey(kColourGlyphsKey));
    Push(kDown);
    ASSERT_EQ(Focused(), "Hints");
    Push(kLeft);  // sideways on a list picks the option before: On to Off
    EXPECT_FALSE(HintsOffered(engine.extras()));
    EXPECT_FALSE(engine.settings().HasKey(kHintsKey));
    Push(kDown);
    EXPECT_EQ(Focused(), "Clear Progress");
    Push(kA);
    ASSERT_TRUE(Shown(Menu().warningWindow));
    EXPECT_TRUE(Focused() == "Yes" || Focused() == "No") << Focused();
    Push(kB);
    EXPECT_FALSE(Shown(Menu().warningWindow)) << "B answers no";
    EXPECT_FALSE(ColourGlyphsShown(engine.extras())) << "nothing was cleared";
    EXPECT_FALSE(HintsOffered(engine.extras()));

    Menu().OnSettingsButton();
    Frame();
    Push(kB);
    EXPECT_FALSE(Shown(Menu().popupMessageObject)) << "B closes the popup";
    Push(kUp);
    EXPECT_NE(Focused(), "(none)") << "back on the menu's buttons";
}

TEST_F(PadMenus, ShouldersTurnTheLevelSelectPagesAndBGoesHome) {
    LoadBuildIndex(1);
    Frame();
    auto* select = engine.FindObjectOfType<LevelSelectMenuScript>();
    ASSERT_TRUE(select);
    Push(kRightShoulder);
    EXPECT_EQ(select->shownLevelSet(), 1);
    Push(kRightShoulder);
    EXPECT_EQ(select->shownLevelSet(), 2);
    Push(kLeftShoulder);
    EXPECT_EQ(select->shownLevelSet(), 1);
    Push(kLeftShoulder);
    Push(kLeftShoulder);
    EXPECT_EQ(select->shownLevelSet(), 0) << "no page before the first";
    Push(kB);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 0);
}

// The arrow keys walk the cards; at the page's edge a step goes on to the
// page beside it, and stops at the first and the last page.
TEST_F(PadMenus, ArrowsAtThePageEdgeTurnThePage) {
    LoadBuildIndex(1);
    Frame();
    auto* select = engine.FindObjectOfType<LevelSelectMenuScript>();
    ASSERT_TRUE(select);
    auto pressUntilPage = [&](Key k, int page) {
        int presses = 0;
        while (select->shownLevelSet() != page && presses < 12) {
            Press(k);
            Frame();
            ++presses;
        }
        return presses;
    };
    int presses = pressUntilPage(Key::RightArrow, 1);
    EXPECT_EQ(select->shownLevelSet(), 1);
    EXPECT_GE(presses, 3) << "the first press shows the focus, the next ones walk the page before it turns";
    pressUntilPage(Key::RightArrow, 2);
    EXPECT_EQ(select->shownLevelSet(), 2);
    for (int i = 0; i < 6; ++i) Press(Key::RightArrow), Frame();
    EXPECT_EQ(select->shownLevelSet(), 2) << "no page after the last";
    EXPECT_NE(Focused(), "(none)");
    pressUntilPage(Key::LeftArrow, 0);
    EXPECT_EQ(select->shownLevelSet(), 0);
    for (int i = 0; i < 6; ++i) Press(Key::LeftArrow), Frame();
    EXPECT_EQ(select->shownLevelSet(), 0);
}

TEST_F(PadMenus, PausePanelTakesThePadFromThePlay) {
    LoadBuildIndex(2);
    Frame();
    Push(kRight);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(Focused(), "(none)") << "in play the pad rolls and shows no focus";
    Vec3Int cell = PlayerCell();
    ASSERT_EQ(PlayerScript::moveCount, 1);

    Push(kStart);
    ASSERT_TRUE(Shown(Controller().pausePanel));
    Push(kDown);
    EXPECT_EQ(Focused(), "Resume");
    Push(kDown);
    EXPECT_EQ(Focused(), "Restart");
    Push(kDown);
    EXPECT_EQ(Focused(), "Save");
    Push(kB);
    EXPECT_FALSE(Shown(Controller().pausePanel)) << "B resumes";
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(PlayerCell(), cell) << "neither the pushes nor B reached the cube";
    EXPECT_EQ(PlayerScript::moveCount, 1);
    EXPECT_EQ(Focused(), "(none)");

    Push(kStart);
    ASSERT_EQ(Focused(), "Resume") << "once the pad has been used the focus shows at once";
    for (int i = 0; i < 3; ++i) Push(kDown);
    ASSERT_EQ(Focused(), "Home");
    Push(kA);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 0);
}

}  // namespace
}  // namespace tumble::testing
