// The level's HUD in phone and desktop shapes: every control a thumb's
// size (48 pixels on its short side at one pixel per CSS pixel), none on
// another, each inside a bar or clear of both; inert under a panel; Rewind
// inert with nothing to rewind; Solution asks before it restarts the level.

#include "game/assist/AssistScript.h"
#include "game/level/HudScript.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "support/level_fixture.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

using testing::LevelFixture;

struct ScreenSize {
    int w, h;
    ScreenInsets insets;  // a phone's notch and home bar, either way up
};
// The first two shapes are one phone upright and on its side, with its insets moved to match; the
// last two are given empty insets.
constexpr ScreenSize kSizes[] = {
    {390, 844, {0, 0, 47, 34}}, {844, 390, {47, 47, 0, 21}}, {540, 960, {}}, {1280, 720, {}}};

// The comparisons are strict, so rectangles that share just an edge do not overlap: spans 0 to 48
// and 48 to 96 fail on 48 < 48.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
// Edges may touch here: a rectangle equal to the outer one counts as inside.
bool Inside(const ScreenRect& a, const ScreenRect& outer) {
    return a.min.x >= outer.min.x && a.max.x <= outer.max.x && a.min.y >= outer.min.y && a.max.y <= outer.max.y;
}

class HudLayout : public LevelFixture {
protected:
    // The shape is set before the load, so the scene starts up and runs its first three frames at
    // that size. Calling it again in a test gives a freshly loaded level.
    void Open(ScreenSize s, int buildIndex = 2) {
        engine.screenWidth = s.w;
        engine.screenHeight = s.h;
        engine.screenInsets = s.insets;
        LoadBuildIndex(buildIndex);
        Frames(3);
    }
    std::vector<PlacedWidget> Placed() { return RectLayout(engine.screenWidth, engine.screenHeight, engine.screenInsets).Place(engine); }
    // The result points into the caller's vector, so that vector must outlive it. Null means that
    // no widget of that name was placed, which the Scrim checks rely on.
    const PlacedWidget* Named(const std::vector<PlacedWidget>& placed, const std::string& name) {
        for (const PlacedWidget& p : placed)
            if (p.object->name == name) return &p;
        return nullptr;
    }
    Button* ButtonOf(const std::string& path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    // Calls the button directly instead of sending a tap through the layout, so it says nothing
    // about whether a finger could reach it. The frame afterwards lets the game act on the click.
    // A failed assertion leaves this helper, not the calling test.
    void Click(const std::string& path) {
        Button* b = ButtonOf(path);
        ASSERT_NE(b, nullptr) << path;
        b->Click();
        Frame();
    }
};

TEST_F(HudLayout, ControlsAreThumbSizedApartAndClearOfTheBars) {
    for (ScreenSize s : kSizes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        Open(s);
        // Show what is sometimes hidden: the undo-restart offer.
        if (GameObject* undo = Find("Level/UI/Undo Restart Button")) undo->SetActive(true);
        std::vector<PlacedWidget> placed = Placed();
        const PlacedWidget* top = Named(placed, "Top Bar");
        const PlacedWidget* bottom = Named(placed, "Bottom Bar");
        ASSERT_TRUE(top && bottom);
        std::vector<const PlacedWidget*> controls;
        for (const PlacedWidget& p : placed)
            if (dynamic_cast<Button*>(p.widget)) controls.push_back(&p);
        // Keeps the loops below from passing on a layout that placed few or no buttons.
        ASSERT_GE(controls.size(), 7u);
        ScreenRect screen = RectLayout(s.w, s.h, s.insets).safeArea();
        for (size_t i = 0; i < controls.size(); ++i) {
            const PlacedWidget& c = *controls[i];
            SCOPED_TRACE(c.object->name);
            EXPECT_GE(std::min(c.rect.width(), c.rect.height()), 48.0f);
            EXPECT_TRUE(Inside(c.rect, screen)) << "outside the safe area";
            // A control may lie wholly within one bar or touch neither; one that straddles a bar's
            // edge fails both halves of the next check.
            bool inBar = Inside(c.rect, top->rect) || Inside(c.rect, bottom->rect);
            EXPECT_TRUE(inBar || (!Overlap(c.rect, top->rect) && !Overlap(c.rect, bottom->rect)));
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(c.rect, controls[j]->rect)) << "and " << controls[j]->object->name;
        }
        EXPECT_FALSE(Named(placed, "Scrim")) << "no scrim without a panel";
    }
}

// Each panel's own controls: thumb-sized, inside the panel and the screen,
// apart from each other.
TEST_F(HudLayout, PanelControlsAreThumbSizedAndApart) {
    for (ScreenSize s : kSizes)
        for (const char* panel : {"Pause Panel", "Warning Panel", "Settings Panel", "Solution Panel", "Complete Panel"}) {
            SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " " << panel);
            // Reloading for each panel keeps the one shown in the previous round from still being
            // open.
            Open(s);
            GameObject* p = Find(std::string("Level/UI/") + panel);
            ASSERT_NE(p, nullptr);
            // Shown directly, without the flow that normally opens it, so this checks the layout
            // alone.
            p->SetActive(true);
            std::vector<PlacedWidget> placed = Placed();
            const PlacedWidget* box = Named(placed, panel);
            ASSERT_NE(box, nullptr);
            ScreenRect screen = RectLayout(s.w, s.h, s.insets).safeArea();
            EXPECT_TRUE(Inside(box->rect, screen));
            std::vector<const PlacedWidget*> controls;
            // The HUD's own buttons are in the placed list too; the parent test keeps just those
            // that belong to this panel. Sliders count as controls here as well.
            for (const PlacedWidget& w : placed)
                if ((dynamic_cast<Button*>(w.widget) || dynamic_cast<Slider*>(w.widget)) && w.object->transform().IsChildOf(p->transform()))
                    controls.push_back(&w);
            ASSERT_FALSE(controls.empty());
            for (size_t i = 0; i < controls.size(); ++i) {
                SCOPED_TRACE(controls[i]->object->name);
                EXPECT_GE(std::min(controls[i]->rect.width(), controls[i]->rect.height()), 48.0f);
                EXPECT_TRUE(Inside(controls[i]->rect, box->rect));
                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(Overlap(controls[i]->rect, controls[j]->rect)) << "and " << controls[j]->object->name;
            }
        }
}

// The pause panel's Settings opens the level's settings; a change is
// stored at once; Done closes it, back to the pause panel.
TEST_F(HudLayout, SettingsFromThePausePanel) {
    Open(kSizes[0]);
    Controller().PauseButton();
    Frame();
    Click("Level/UI/Pause Panel/Settings");
    GameObject* panel = Find("Level/UI/Settings Panel");
    ASSERT_TRUE(panel->activeSelf());
    Slider* effects = Find("Level/UI/Settings Panel/Effects")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(effects->value, 0.8f);
    effects->SetValue(0.3f);
    // Read with no frame in between, which is what proves that the change is stored at once.
    // Effects go to the extras store, while the music volume below goes to the settings store.
    EXPECT_FLOAT_EQ(engine.extras().GetFloat("Effects Volume"), 0.3f);
    Find("Level/UI/Settings Panel/Music")->GetComponent<Slider>()->SetValue(0.2f);
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("Music Volume"), 0.2f);
    Click("Level/UI/Settings Panel/Close");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Find("Level/UI/Pause Panel")->activeSelf());
    Click("Level/UI/Pause Panel/Restart");
    EXPECT_TRUE(Find("Level/UI/Warning Panel")->activeSelf()) << "Restart from the pause panel asks first";
}

// The win: the panel's three stars come up one by one.
TEST_F(HudLayout, StarsComeUpOneByOne) {
    Open(kSizes[0]);
    Play("WWDW");
    // Runs until the win is flagged, for at most 200 frames, so a level that is never won fails at
    // the assertion instead of hanging.
    for (int i = 0; i < 200 && !Controller().isWin; ++i) Frame();
    ASSERT_TRUE(Controller().isWin);
    Frame();
    auto shownStars = [&] {
        int n = 0;
        for (int i = 1; i <= 3; ++i) n += Find("Level/UI/Complete Panel/Stars/Star " + std::to_string(i))->activeSelf();
        return n;
    };
    EXPECT_EQ(shownStars(), 0);
    // The checks fall about 0.8, 1.2 and 2.2 seconds after the first count, so the second star
    // must come between the first two of these times and the third between the last two.
    Seconds(0.8f);
    EXPECT_EQ(shownStars(), 1);
    Seconds(0.4f);
    EXPECT_EQ(shownStars(), 2);
    Seconds(1);
    EXPECT_EQ(shownStars(), 3);
}

// The win: the completion panel is shown on the frame of the win but waits
// below the screen while the cube arrives, then comes up into its place
// before the first star.
TEST_F(HudLayout, TheCompletionPanelComesUpOnceTheCubeHasArrived) {
    Open(kSizes[0]);
    Play("WWD");
    // The winning key is pressed apart from the rest and the frames stepped singly, so that the
    // test stops on the very frame of the win, before the panel has had time to move.
    input.PressKey(Key::W);
    for (int i = 0; i < 120 && !Controller().isWin; ++i) Frame();
    ASSERT_TRUE(Controller().isWin);
    EXPECT_TRUE(Find("Level/UI/Complete Panel")->activeSelf()) << "shown on the frame of the win";
    Frame();
    auto panelRect = [&] {
        std::vector<PlacedWidget> placed = Placed();
        const PlacedWidget* p = Named(placed, "Complete Panel");
        return p ? p->rect : ScreenRect{};
    };
    // Screen y grows upwards, so a top edge at or below 0 puts the whole panel under the screen.
    EXPECT_LE(panelRect().max.y, 0.0f) << "out of sight while the cube arrives";
    Seconds(0.4f);
    // Sampled on the way up and again 0.3 seconds later: the top edge must still have been lower
    // in the first sample. The third sample, a second on, must equal the second, which shows that
    // the movement has ended.
    ScreenRect rising = panelRect();
    Seconds(0.3f);
    ScreenRect settled = panelRect();
    EXPECT_LT(rising.max.y, settled.max.y);
    EXPECT_TRUE(Inside(settled, RectLayout(kSizes[0].w, kSizes[0].h, kSizes[0].insets).safeArea()));
    Seconds(1);
    ScreenRect later = panelRect();
    EXPECT_FLOAT_EQ(later.min.y, settled.min.y) << "at rest in its place";
    EXPECT_FLOAT_EQ(later.max.y, settled.max.y);
}

TEST_F(HudLayout, UnderAPanelTheHudIsInertAndCoveredByTheScrim) {
    Open(kSizes[0]);
    Controller().PauseButton();
    Frame();
    std::vector<PlacedWidget> placed = Placed();
    ASSERT_TRUE(Named(placed, "Scrim"));
    for (const char* name : {"Pause Button", "Restart Button", "Rewind Button", "Redo Button", "Hint Button",
                             "Solution Button", "View Button"}) {
        SCOPED_TRACE(name);
        const PlacedWidget* p = Named(placed, name);
        ASSERT_NE(p, nullptr);
        // Two separate guards are checked: the button itself is switched off, and the hit test at
        // its centre finds some other object on top of it.
        EXPECT_FALSE(p->widget->interactable);
        const PlacedWidget* hit = RectLayout::HitTest(placed, p->rect.centre());
        ASSERT_NE(hit, nullptr);
        EXPECT_NE(hit->object, p->object) << "a tap on it reaches " << hit->object->name;
    }
    Controller().ResumeButton();
    Frame();
    // Resume must undo both guards. The temporary list may die here because the pointer is just
    // tested for null.
    EXPECT_FALSE(Named(Placed(), "Scrim"));
    EXPECT_TRUE(ButtonOf("Level/UI/Pause Button")->interactable);
}

TEST_F(HudLayout, RewindIsInertUntilThereIsAMoveToRewind) {
    Open(kSizes[0]);
    EXPECT_FALSE(ButtonOf("Level/UI/Rewind Button")->interactable);
    EXPECT_FALSE(ButtonOf("Level/UI/Redo Button")->interactable);
    Press(Key::W);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_TRUE(ButtonOf("Level/UI/Rewind Button")->interactable);
    // Z takes back the single move, which empties what can be rewound and gives Redo something to
    // do, so the two buttons swap states.
    Press(Key::Z);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_FALSE(ButtonOf("Level/UI/Rewind Button")->interactable);
    EXPECT_TRUE(ButtonOf("Level/UI/Redo Button")->interactable);
}

TEST_F(HudLayout, SolutionAsksFirst) {
    Open(kSizes[0]);
    Press(Key::W);
    ASSERT_TRUE(RunUntilRest());
    Click("Level/UI/Solution Button");
    GameObject* question = Find("Level/UI/Solution Panel");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->activeSelf());
    EXPECT_EQ(PlayerScript::moveCount, 1) << "nothing restarted yet";
    // Sixty frames give a move that slipped through time to be counted; the counter must stay at
    // the 1 from the earlier W.
    Press(Key::D);
    Frames(60);
    EXPECT_EQ(PlayerScript::moveCount, 1) << "no moves under the question";
    Click("Level/UI/Solution Panel/No");
    EXPECT_FALSE(question->activeSelf());
    // Answering No has to give the input back, or the level would stay frozen after the panel
    // closes.
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    EXPECT_EQ(PlayerScript::moveCount, 1);

    Click("Level/UI/Solution Button");
    Click("Level/UI/Solution Panel/Yes");
    Frames(2);
    // The restart made a new level: the question is looked up anew.
    question = Find("Level/UI/Solution Panel");
    // Either outcome is fine: the new level may not find the panel at all, or may have it hidden.
    // The old pointer belongs to the scene that was replaced and must not be used.
    EXPECT_TRUE(!question || !question->activeSelf());
    // The level starts again and plays its solution.
    EXPECT_EQ(engine.activeBuildIndex(), 2);
    // No key is pressed from here on, so a win within these 8 seconds can come only from the
    // solution being played back.
    Seconds(8);
    EXPECT_TRUE(Controller().isWin);
}

// The words of a level's moments: its number and name at the start, the
// three-star target by the counter, the swipe prompt on level 1 until the
// first move, what happened while the cube is off the board (Rewind
// pulsing), and "Saved" after a save.
TEST_F(HudLayout, MomentsAreNamed) {
    Open(kSizes[0]);
    auto text = [&](const std::string& name) { return Find("Level/UI/" + name)->GetComponent<Text>()->text; };
    EXPECT_EQ(text("Level Title"), "Level 1\nFirst roll");
    EXPECT_EQ(text("Star Target"), "\u2605\u2605\u2605 in 4");
    EXPECT_NE(text("Prompt").find("Swipe"), std::string::npos);
    Seconds(4);
    EXPECT_EQ(text("Level Title"), "") << "the title goes after a few seconds";
    Press(Key::W);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(text("Prompt"), "");

    // Taken while the cube rests on the board, as the colour to compare with once Rewind pulses.
    Rgba before = ButtonOf("Level/UI/Rewind Button")->color;
    Press(Key::A);
    Press(Key::A);
    // Twenty frames after the second A the cube is off the board and the message is up; two
    // seconds later the fall has been undone and the message cleared.
    Frames(20);
    EXPECT_NE(text("Moment Text").find("Off the board"), std::string::npos);
    EXPECT_FALSE(ButtonOf("Level/UI/Rewind Button")->color == before) << "Rewind pulses";
    Seconds(2);
    EXPECT_EQ(text("Moment Text"), "") << "the fall is undone by itself";

    Controller().PauseButton();
    Frame();
    Click("Level/UI/Pause Panel/Save");
    // The message must still stand 2 seconds after the click and be gone by 4.
    Seconds(2);
    EXPECT_EQ(text("Moment Text"), "Saved");
    Seconds(2);
    EXPECT_EQ(text("Moment Text"), "");

    // Level numbers run one behind build indexes: index 3 is level 2 and index 15 is level 14.
    Open(kSizes[0], 3);
    EXPECT_EQ(text("Prompt"), "Roll into a block to push it a cell ahead.") << "level 2's caption from its file";
    Open(kSizes[0], 15);
    EXPECT_EQ(text("Prompt"), "") << "level 14 brings nothing new";
}

}  // namespace
}  // namespace tumble
