// The level-select screen: locks and stars from the store, the page
// buttons, presses on locked and open levels, the state dump, and the
// shipped pages against the build list.
#include "support/level_fixture.h"

#include "game/level/LevelState.h"
#include "game/menus/LevelSelectMenuScript.h"
#include "game/menus/LevelSelectionElementButtonScript.h"

#include <set>

namespace tumble::testing {
namespace {

// Runs the level-select screen on shipped and made-up pages, working it through its buttons,
// swipes and TurnToPage, and checks what is shown against the settings store. Tests that need
// progress write it to the store before loading, since the level buttons take their lock and stars
// from it. Made-up pages must exist as templates before the scene that names them is loaded. A
// Frame follows a load or page turn before the buttons are looked at, so that the new page has
// started and the old one is gone.
class LevelSelect : public LevelFixture {
protected:
    // A page template holding one level button per build index.
    void AddPage(const std::string& name, const std::vector<int>& levels) {
        Json slots = Json::array();
        for (int level : levels)
            slots.push_back({{"name", "Slot " + std::to_string(level)},
                             {"components", {{{"type", "Image"}, {"color", {0, 0, 0, 0}}}}},
                             {"children", {{{"template", "level-select-button"},
                                            {"overrides", {{"LevelSelectionElementButtonScript", {{"sceneIndex", level}}}}}}}}});
        // The template goes in under `name`, which is how an entry of `levelSets` refers to it.
        ContentLoader::BuildTemplate(engine, {{"name", name}, {"children", slots}}, name, "test-" + name + ".json");
    }
    // A level select of `pages` pages; page p holds build index 2 + p.
    void LoadPages(int pages) {
        Json sets = Json::array();
        for (int p = 0; p < pages; ++p) {
            std::string name = "test-page-" + std::to_string(p);
            AddPage(name, {2 + p});
            sets.push_back(name);
        }
        std::string scene = R"({"objects": [
            {"name": "UI", "children": [
                {"name": "Canvas"},
                {"name": "Previous", "components": [{"type": "Button", "onClick": {"target": "Level Select", "method": "OnPreviousButtonPress"}}]},
                {"name": "Next", "components": [{"type": "Button", "onClick": {"target": "Level Select", "method": "OnNextButtonPress"}}]}]},
            {"name": "Level Select", "components": [{"type": "LevelSelectMenuScript", "canvas": "UI/Canvas", "levelSets": SETS,
                                                    "previousButton": "UI/Previous", "nextButton": "UI/Next"}]}]})";
        // The search is case-sensitive, so it skips "levelSets" and finds the placeholder; 4 is
        // its length. Two pages give ["test-page-0","test-page-1"].
        scene.replace(scene.find("SETS"), 4, sets.dump());
        LoadSceneJson(scene, 1);
        Frame();
    }
    LevelSelectMenuScript& Screen() { return *engine.FindObjectOfType<LevelSelectMenuScript>(); }
    // Looks only among the buttons now in the scene, so a level on another page gives null.
    LevelSelectionElementButtonScript* ButtonFor(int sceneIndex) {
        for (auto* b : engine.FindObjectsOfType<LevelSelectionElementButtonScript>())
            if (b->sceneIndex == sceneIndex) return b;
        return nullptr;
    }
    // Keeps the order in which the engine finds the buttons; the test of the shipped pages
    // compares that order with the build's.
    std::vector<int> ShownLevels() {
        std::vector<int> out;
        for (auto* b : engine.FindObjectsOfType<LevelSelectionElementButtonScript>()) out.push_back(b->sceneIndex);
        return out;
    }
    bool Shown(const char* path) { return Find(path)->activeSelf(); }
    // Child 2 of a level button holds its star images. Passing true asks for inactive ones too; a
    // locked level's stars are switched off and would otherwise be missed.
    static std::vector<Image*> Stars(LevelSelectionElementButtonScript& b) {
        return b.transform().GetChild(2)->gameObject().GetComponentsInChildren<Image>(true);
    }
    // This hides the fixture's Press that takes a key, so moves in these tests go through Play.
    void Press(LevelSelectionElementButtonScript& b) { b.gameObject().GetComponent<Button>()->Click(); }
};

const Rgba kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

TEST_F(LevelSelect, FreshInstallUnlocksTheFirstLevelOnly) {
    LoadBuildIndex(1);
    Frame();
    // The test stores nothing itself, so the 2 was written by opening the screen. Build indices 0
    // and 1 are the main menu and this screen, which makes 2 the first level.
    EXPECT_EQ(engine.settings().GetInt("Highest Unlocked Scene"), 2);
    auto* first = ButtonFor(2);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->locked());
    EXPECT_EQ(first->stars(), 0);
    // Child 1 of a level button is the padlock.
    EXPECT_FALSE(first->transform().GetChild(1)->gameObject().activeSelf()) << "padlock on an open level";
    EXPECT_EQ(first->gameObject().GetComponent<RawImage>()->texture, "Textures/2");
    EXPECT_EQ(first->gameObject().GetComponent<RawImage>()->color, (Rgba{1, 1, 1, 1}));

    auto buttons = engine.FindObjectsOfType<LevelSelectionElementButtonScript>();
    // With a single button the loop below would skip it and pass without checking a lock.
    ASSERT_GE(buttons.size(), 2u) << "the first page needs a locked level to show";
    for (auto* b : buttons) {
        EXPECT_TRUE(engine.settings().HasKey("Stars" + std::to_string(b->sceneIndex)));
        if (b->sceneIndex == 2) continue;
        EXPECT_TRUE(b->locked()) << b->sceneIndex;
        EXPECT_TRUE(b->transform().GetChild(1)->gameObject().activeSelf()) << "no padlock on " << b->sceneIndex;
        EXPECT_EQ(b->gameObject().GetComponent<RawImage>()->color, b->lockColor);
        for (Image* star : Stars(*b)) EXPECT_FALSE(star->gameObject().activeSelf());
    }
}

TEST_F(LevelSelect, TwoStarsColourTheFirstTwoStarImages) {
    // Unlocking up to 5 leaves levels 2, 3 and 4 all open, so only their star counts differ: 3,
    // none stored, and 2.
    engine.settings().SetInt("Highest Unlocked Scene", 5);
    engine.settings().SetInt("Stars4", 2);
    engine.settings().SetInt("Stars2", 3);
    AddPage("test-stars", {2, 3, 4});
    LoadSceneJson(R"({"objects": [{"name": "Canvas"}, {"name": "Level Select", "components": [
        {"type": "LevelSelectMenuScript", "canvas": "Canvas", "levelSets": ["test-stars"]}]}]})", 1);
    Frame();
    auto* b = ButtonFor(4);
    ASSERT_TRUE(b);
    // The colour of an unearned star is read from the template, so a restyled button needs no
    // change here. Level 3 compares all three of its stars with this one, so the template's stars
    // must share a colour.
    Rgba given = engine.FindTemplate("level-select-button")->root().transform().GetChild(2)->GetChild(2)->gameObject().GetComponent<Image>()->color;
    auto stars = Stars(*b);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(b->stars(), 2);
    EXPECT_EQ(stars[0]->color, kYellow);
    EXPECT_EQ(stars[1]->color, kYellow);
    EXPECT_EQ(stars[2]->color, given);
    for (Image* s : Stars(*ButtonFor(2))) EXPECT_EQ(s->color, kYellow);
    for (Image* s : Stars(*ButtonFor(3))) EXPECT_EQ(s->color, given);
    EXPECT_EQ(engine.settings().GetInt("Stars3"), 0) << "an absent Stars key is written as 0";
}

TEST_F(LevelSelect, PageButtonsShowWhereThereIsAPageToTurnTo) {
    // One page shows neither button, two pages show one at each end, and three add a middle page
    // with both.
    for (int pages : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        LoadPages(pages);
        auto expectPage = [&](int p) {
            EXPECT_EQ(Screen().shownLevelSet(), p);
            EXPECT_EQ(Shown("UI/Previous"), p != 0);
            EXPECT_EQ(Shown("UI/Next"), p + 1 != pages);
            EXPECT_EQ(ShownLevels(), std::vector<int>{2 + p}) << "page " << p;
        };
        expectPage(0);
        for (int p = 1; p < pages; ++p) {
            Find("UI/Next")->GetComponent<Button>()->Click();
            Frame();  // the old page goes at the end of the frame, the new one has started
            expectPage(p);
        }
        // The loop above ended on the last page, so going back starts one before it. With one page
        // this starts at -1 and neither loop runs.
        for (int p = pages - 2; p >= 0; --p) {
            Find("UI/Previous")->GetComponent<Button>()->Click();
            Frame();
            expectPage(p);
        }
        // The page copy sits under the canvas.
        EXPECT_EQ(Screen().shownPage()->parentObject(), Find("UI/Canvas"));
    }
}

TEST_F(LevelSelect, TurningToAPageThatDoesNotExistSaysHowManyThereAre) {
    LoadPages(3);
    std::string why;
    EXPECT_TRUE(Screen().TurnToPage(2, why));
    Frame();
    EXPECT_EQ(ShownLevels(), std::vector<int>{4});
    // Pages count from 0, so 3 is the first index past the end. A refused turn fills `why` and
    // leaves page 2 up, as the last check shows.
    EXPECT_FALSE(Screen().TurnToPage(3, why));
    EXPECT_EQ(why, "the level select has 3 pages (0 to 2)");
    EXPECT_FALSE(Screen().TurnToPage(-1, why));
    EXPECT_EQ(Screen().shownLevelSet(), 2);
}

TEST_F(LevelSelect, PressingALockedLevelDoesNothing) {
    LoadBuildIndex(1);
    Frame();
    // Opening a level sets the time scale to 1 and the allow flags to true, so these opposite
    // values show whether the press began to open one.
    engine.time.timeScale = 0;
    PlayerScript::allowForward = false;
    auto* locked = ButtonFor(3);
    ASSERT_TRUE(locked && locked->locked());
    Press(*locked);
    Frames(3);
    EXPECT_EQ(engine.activeBuildIndex(), 1);
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_FALSE(PlayerScript::allowForward);
}

TEST_F(LevelSelect, AnOpenLevelLeftPausedStartsAtNormalSpeedWithFlagsReset) {
    LoadBuildIndex(2);
    Frames(3);
    Controller().PauseButton();
    ASSERT_EQ(engine.time.timeScale, 0.0f);
    // These flags are static and outlive the scene, so a level left in this state would hand them
    // on to the next one opened.
    PlayerScript::isFall = true;
    PlayerScript::allowRotate = PlayerScript::allowBack = PlayerScript::allowRight = false;
    Controller().HomeButton();
    Frame();
    ASSERT_EQ(engine.activeBuildIndex(), 0);
    LoadBuildIndex(1);
    Frame();
    ASSERT_EQ(engine.time.timeScale, 0.0f) << "the menus leave the time scale alone";

    // The press resets the time scale and flags at once, but the scene changes only during the
    // next Frame, so the build index is checked after that.
    Press(*ButtonFor(2));
    // Before the level's own first frame could set anything.
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_FALSE(PlayerScript::isFall);
    EXPECT_TRUE(PlayerScript::allowRotate && PlayerScript::allowBack && PlayerScript::allowRight && PlayerScript::allowLeft &&
                PlayerScript::allowForward);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 2);
    Play("W");
    EXPECT_EQ(PlayerScript::moveCount, 1) << "the level does not move";
}

TEST_F(LevelSelect, StateDumpListsTheButtonsOfThePageShown) {
    engine.settings().SetInt("Highest Unlocked Scene", 3);
    engine.settings().SetInt("Stars2", 2);
    LoadPages(2);
    auto state = DumpLevelState(engine, false);
    // Level 3 is unlocked too but sits on page 1, so it is not listed until the page is turned.
    EXPECT_EQ(state["buttons"], Json::parse(R"([{"sceneIndex": 2, "isLocked": false, "starCount": 2}])"));
    EXPECT_EQ(state["settings"]["Highest Unlocked Scene"], 3);
    EXPECT_EQ(state["settings"]["Stars2"], 2);
    std::string why;
    ASSERT_TRUE(Screen().TurnToPage(1, why));
    Frame();
    state = DumpLevelState(engine, false);
    EXPECT_EQ(state["buttons"], Json::parse(R"([{"sceneIndex": 3, "isLocked": false, "starCount": 0}])"));
    // Nothing here stored Stars3; the 0 appears once the page with level 3 has been shown.
    EXPECT_EQ(state["settings"]["Stars3"], 0);
}

// The shipped pages offer every level of the build once, in build order,
// and nothing beyond it.
TEST_F(LevelSelect, ShippedPagesCoverTheBuildInOrder) {
    LoadBuildIndex(1);
    Frame();
    std::vector<int> all;
    std::string why;
    // Page 0 is already up when the loop starts, so turning to the page shown must succeed as
    // well.
    for (int p = 0; p < static_cast<int>(Screen().levelSets.size()); ++p) {
        ASSERT_TRUE(Screen().TurnToPage(p, why)) << why;
        Frame();
        std::vector<int> shown = ShownLevels();
        EXPECT_FALSE(shown.empty()) << "page " << p << " is empty";
        all.insert(all.end(), shown.begin(), shown.end());
    }
    std::vector<int> levels;
    for (int i = 2; i < engine.sceneCountInBuildSettings(); ++i) levels.push_back(i);
    // Comparing whole lists catches a missing level, a repeated one, a wrong order and an index
    // beyond the build in one check.
    EXPECT_EQ(all, levels) << "each level of data/build.json needs a button on a page (data/templates/level-set-N.json, "
                              "pages listed in data/scenes/level-select.json)";
}

// A sideways swipe turns the page (leftward on, rightward back), a short
// or mostly upright one does not, and there is no page past either end;
// the total of stars and the mark on the next level come with the screen.
TEST_F(LevelSelect, SwipesTurnPagesAndTheScreenCountsStars) {
    // Swipe points below are in this screen's pixels: 200 across is about half the width, 40 about
    // a tenth.
    engine.screenWidth = 390;
    engine.screenHeight = 844;
    engine.settings().SetInt("Highest Unlocked Scene", 4);
    engine.settings().SetInt("Stars2", 3);
    engine.settings().SetInt("Stars3", 2);
    LoadBuildIndex(1);
    Frame();
    // The stored 3 and 2 add up to 5. The total allows three stars for each scene except the two
    // menus, so 12 scenes would read "of 30".
    EXPECT_EQ(Find("UI/Total Stars")->GetComponent<Text>()->text,
              "\u2605 5 of " + std::to_string(3 * (engine.sceneCountInBuildSettings() - 2)));
    struct Case {
        Vec2 from, to;
        int page;
    };
    // The cases run in order on one screen, each starting on the page the last one left: from 0 to
    // 1, 1, 1, 2, 2, 1. The fifth needs page 2 to be the last, so a change in the number of
    // shipped pages means changing this table.
    const Case cases[] = {
        {{300, 400}, {100, 400}, 1},  // leftward: on
        {{300, 400}, {260, 400}, 1},  // too short
        {{300, 200}, {200, 600}, 1},  // mostly upright
        {{300, 400}, {100, 420}, 2},
        {{300, 400}, {100, 400}, 2},  // no page past the last
        {{100, 400}, {300, 400}, 1},  // rightward: back
    };
    for (const Case& c : cases) {
        input.Swipe(c.from, c.to, 3);
        // The swipe is played out over frames, so some must pass before the page is checked and
        // the next swipe begins.
        Frames(6);
        EXPECT_EQ(Screen().shownLevelSet(), c.page) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

}  // namespace
}  // namespace tumble::testing
