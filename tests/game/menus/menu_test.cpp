// The main menu on the shipped menu scene: defaults, the volume across a
// re-entry, clearing all progress (yes and no), the popup's panels, How to
// play's controls for the device in hand, its sections with their pictures,
// the quality list, and text
// resources named in scene files.
#include "support/level_fixture.h"

#include "game/assist/AssistScript.h"
#include "game/devices/ColourGlyphs.h"
#include "game/level/LevelState.h"
#include "game/menus/HowToPlayScript.h"
#include "game/menus/LevelSelectionElementButtonScript.h"
#include "game/menus/MenuScript.h"
#include "game/persistence/SaveController.h"
#include "platform/render/texture_path.h"
#include "platform/storage/file_util.h"

namespace tumble::testing {
namespace {

class MainMenu : public LevelFixture {
protected:
    MenuScript& Menu() {
        auto* m = engine.FindObjectOfType<MenuScript>();
        if (!m) throw std::runtime_error("no MenuScript in the scene");
        return *m;
    }
    void EnterMenu() {
        LoadBuildIndex(0);
        Frame();
    }
    std::map<std::string, SettingsStore::Value> Store() { return engine.settings().values(); }
    static std::map<std::string, SettingsStore::Value> Defaults() {
        return {{"Camera Pan Speed", 0.5f}, {"Quality Level", 1}, {"Music Volume", 0.5f}};
    }
    void ExpectWidgetsShowDefaults() {
        MenuScript& m = Menu();
        EXPECT_FLOAT_EQ(m.camRotationSpeedSlider->value, 0.5f);
        EXPECT_EQ(m.qualityDropdown->value, 1);
        EXPECT_FLOAT_EQ(m.volumeSlider->value, 0.5f);
        ASSERT_TRUE(m.Music());
        EXPECT_FLOAT_EQ(m.Music()->volume, 0.5f);
    }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(MainMenu, FreshStartWritesTheThreeDefaultsAndShowsThem) {
    EnterMenu();
    EXPECT_EQ(Store(), Defaults());
    ExpectWidgetsShowDefaults();
    EXPECT_FALSE(Shown(Menu().popupMessageObject));
    EXPECT_FALSE(Shown(Menu().warningWindow));
    // The music the menu turned to is the one that survives scene loads.
    EXPECT_EQ(Menu().Music()->gameObject().scene(), &engine.persistentScene());
}

TEST_F(MainMenu, VolumeSurvivesReenteringTheMenu) {
    EnterMenu();
    Menu().volumeSlider->SetValue(0.2f);  // as a drag does: fires the change event
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("Music Volume"), 0.2f);
    EXPECT_FLOAT_EQ(Menu().Music()->volume, 0.2f);

    LoadBuildIndex(1);
    Frame();
    EnterMenu();
    Frame();  // the menu's own copy of the music object has removed itself
    EXPECT_FLOAT_EQ(Menu().volumeSlider->value, 0.2f);
    auto music = engine.FindGameObjectsWithTag("Music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_FLOAT_EQ(music[0]->GetComponent<AudioSource>()->volume, 0.2f);
    EXPECT_EQ(Menu().Music(), music[0]->GetComponent<AudioSource>());
}

TEST_F(MainMenu, SlidersAndTheQualityListStoreWhatTheyShow) {
    EnterMenu();
    Menu().camRotationSpeedSlider->SetValue(0.9f);
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("Camera Pan Speed"), 0.9f);
    Menu().qualityDropdown->SetValue(2);
    EXPECT_EQ(engine.settings().GetInt("Quality Level"), 2);
    EXPECT_EQ(engine.qualityLevel(), 2);
    Menu().qualityDropdown->SetValue(0);
    EXPECT_EQ(engine.settings().GetInt("Quality Level"), 0);
    EXPECT_EQ(engine.qualityLevel(), 0);
    // Stored values are shown again on the next entry, not the defaults.
    EnterMenu();
    EXPECT_FLOAT_EQ(Menu().camRotationSpeedSlider->value, 0.9f);
    EXPECT_EQ(Menu().qualityDropdown->value, 0);
}

// Our own controls (colour symbols, hints) store in the extras store only:
// the rules' store keeps exactly its three settings, whatever they show.
TEST_F(MainMenu, OurOwnControlsKeepTheirSettingsOutOfTheRulesStore) {
    struct Control {
        const char* name;
        Ref<Dropdown> MenuScript::*dropdown;
        bool (*on)(const SettingsStore&);
    };
    for (Control c : {Control{"colour symbols", &MenuScript::colourGlyphsDropdown, &ColourGlyphsShown},
                      Control{"hints", &MenuScript::hintsDropdown, &HintsOffered}}) {
        SCOPED_TRACE(c.name);
        engine.extras().DeleteAll();
        EnterMenu();
        Dropdown* d = (Menu().*c.dropdown).Get();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->value, 1) << "on for a new player";
        EXPECT_TRUE(engine.extras().values().empty()) << "a default is not written";
        for (int shown : {0, 1, 0}) {
            d->SetValue(shown);  // as picking the row does
            EXPECT_EQ(c.on(engine.extras()), shown == 1);
            EXPECT_EQ(Store(), Defaults());
        }
        EXPECT_EQ(engine.extras().values().size(), 1u) << "one control, one key";
        EnterMenu();
        EXPECT_EQ((Menu().*c.dropdown)->value, 0) << "the stored choice is shown on the next entry";
    }
}

// Progress, stars, settings and a save file for every scene of the build.
void PlayedForAWhile(Engine& engine) {
    SettingsStore& s = engine.settings();
    s.SetInt("Highest Unlocked Scene", 4);
    s.SetInt("Stars2", 3);
    s.SetInt("Stars3", 1);
    s.SetInt("Quality Level", 2);
    s.SetFloat("Camera Pan Speed", 0.9f);
    s.SetFloat("Music Volume", 0.1f);
    engine.extras().SetInt(kColourGlyphsKey, 0);
    engine.extras().SetInt(kHintsKey, 0);
    for (int i = 0; i < engine.sceneCountInBuildSettings(); ++i)
        ASSERT_TRUE(SaveController::SaveGame(engine.dataDir, i, SaveInfo{}, engine.log));
}

TEST_F(MainMenu, ClearingAllProgressLeavesOnlyTheDefaultsAndNoSaveFiles) {
    PlayedForAWhile(engine);
    EnterMenu();
    Menu().OnSettingsButton();
    Menu().OnClearAllProgressButton();
    EXPECT_TRUE(Shown(Menu().warningWindow));
    Menu().OnYesButton();

    EXPECT_EQ(Store(), Defaults());
    ExpectWidgetsShowDefaults();
    EXPECT_TRUE(engine.extras().values().empty()) << "our own settings go back to their defaults too";
    EXPECT_EQ(Menu().colourGlyphsDropdown->value, 1);
    EXPECT_EQ(Menu().hintsDropdown->value, 1);
    for (int i = 0; i < engine.sceneCountInBuildSettings(); ++i)
        EXPECT_FALSE(FileExists(SaveController::PathOf(engine.dataDir, i))) << "build index " << i;
    EXPECT_FALSE(Shown(Menu().warningWindow));
    EXPECT_FALSE(Shown(Menu().popupMessageObject));

    // The level select then shows the first level open and the rest locked, no stars anywhere.
    LoadBuildIndex(1);
    Frame();
    auto buttons = engine.FindObjectsOfType<LevelSelectionElementButtonScript>();
    ASSERT_FALSE(buttons.empty());
    for (auto* b : buttons) {
        EXPECT_EQ(b->locked(), b->sceneIndex != 2) << "build index " << b->sceneIndex;
        EXPECT_EQ(b->stars(), 0) << "build index " << b->sceneIndex;
    }
}

TEST_F(MainMenu, AnsweringNoChangesNothingAndClosesThePopup) {
    PlayedForAWhile(engine);
    EnterMenu();
    auto before = Store();
    auto extrasBefore = engine.extras().values();
    Menu().OnSettingsButton();
    Menu().OnClearAllProgressButton();
    Menu().OnNoButton();
    EXPECT_EQ(Store(), before);
    EXPECT_EQ(engine.extras().values(), extrasBefore);
    for (int i = 0; i < engine.sceneCountInBuildSettings(); ++i)
        EXPECT_TRUE(FileExists(SaveController::PathOf(engine.dataDir, i))) << "build index " << i;
    EXPECT_FALSE(Shown(Menu().warningWindow));
    EXPECT_FALSE(Shown(Menu().popupMessageObject));
}

TEST_F(MainMenu, ThePopupShowsOneThingAtATime) {
    EnterMenu();
    MenuScript& m = Menu();
    auto textShown = [&] { return m.popupText->gameObject().activeInHierarchy(); };

    m.OnSettingsButton();
    EXPECT_TRUE(Shown(m.popupMessageObject));
    EXPECT_TRUE(Shown(m.settingsObject));
    EXPECT_FALSE(textShown());

    m.OnCreditsButton();  // credits after settings hides the settings
    EXPECT_FALSE(Shown(m.settingsObject));
    EXPECT_TRUE(textShown());
    EXPECT_EQ(m.popupText->text, m.creditsTextFile.text);

    m.OnSettingsButton();  // and settings after credits hides the text
    EXPECT_TRUE(Shown(m.settingsObject));
    EXPECT_FALSE(textShown());

    m.OnHowToPlayButton();
    EXPECT_EQ(m.popupText->text, m.howToPlayTextFile.text);
    m.OnXButton();
    EXPECT_FALSE(Shown(m.popupMessageObject));

    // The texts are the shipped files, read whole.
    std::string credits;
    ASSERT_TRUE(ReadFile(engine.contentDir + "/text/credits.txt", credits));
    EXPECT_EQ(m.creditsTextFile.text, credits);
    EXPECT_NE(m.howToPlayTextFile.text.find("Rewind"), std::string::npos);
}

// How to play tells the controls of the device in hand, and its tabs
// reach the others; the controls go with the how-to-play text only.
TEST_F(MainMenu, HowToPlayShowsTheControlsOfTheDeviceInHand) {
    EnterMenu();
    MenuScript& m = Menu();
    ASSERT_TRUE(m.howToPlayControls);
    auto* h = m.howToPlayControls->GetComponent<HowToPlayScript>();
    ASSERT_TRUE(h);
    auto shownPane = [&] {
        std::string which;
        for (const Ref<GameObject>* o : {&h->touchControls, &h->keysControls, &h->gamepadControls})
            if (Shown(*o)) which += (*o)->name;
        return which;
    };
    struct Case {
        InputDevice device;
        const char* pane;
        Button* tab;
    } cases[] = {{InputDevice::Touch, "Touch Controls", h->touchTab.Get()},
                 {InputDevice::KeysAndMouse, "Keys Controls", h->keysTab.Get()},
                 {InputDevice::Gamepad, "Gamepad Controls", h->gamepadTab.Get()}};
    for (const Case& c : cases) {
        engine.input.device = c.device;
        m.OnHowToPlayButton();
        EXPECT_EQ(shownPane(), c.pane);
        ASSERT_TRUE(c.tab);
        EXPECT_TRUE(c.tab->color == h->chosenColor) << c.pane;
        m.OnXButton();
    }
    // A tab shows its device's controls, whatever the device in hand.
    engine.input.device = InputDevice::Touch;
    m.OnHowToPlayButton();
    h->gamepadTab->Click();
    Frame();
    EXPECT_EQ(shownPane(), "Gamepad Controls");
    EXPECT_TRUE(h->touchTab->color == h->otherColor);
    Text* padText = h->gamepadControls->GetComponent<Text>();
    ASSERT_TRUE(padText);
    EXPECT_NE(padText->text.find("B rewinds"), std::string::npos);

    m.OnCreditsButton();
    EXPECT_FALSE(Shown(m.howToPlayControls));
    m.OnHowToPlayButton();
    m.OnSettingsButton();
    EXPECT_FALSE(Shown(m.howToPlayControls));
}

// How to play shows its text a section at a time, each with a picture that
// is shipped; Previous and Next reach every section and stop at the ends.
TEST_F(MainMenu, HowToPlayShowsASectionAtATimeWithItsPicture) {
    EnterMenu();
    MenuScript& m = Menu();
    auto* h = m.howToPlayControls->GetComponent<HowToPlayScript>();
    ASSERT_TRUE(h && h->pageText && h->picture && h->previousButton && h->nextButton);
    m.OnHowToPlayButton();
    Frame();
    EXPECT_TRUE(Shown(h->pages));
    EXPECT_FALSE(m.popupText->gameObject().activeSelf());
    ASSERT_EQ(h->sections().size(), 4u);

    std::string seen, pictures;
    for (size_t i = 0; i < h->sections().size(); ++i) {
        EXPECT_EQ(h->section(), static_cast<int>(i));
        EXPECT_EQ(h->pageText->text, h->sections()[i]);
        EXPECT_EQ(h->previousButton->interactable, i > 0);
        EXPECT_EQ(h->nextButton->interactable, i + 1 < h->sections().size());
        EXPECT_NE(ResolveTexturePath(engine.contentDir, "", h->picture->texture), "") << h->picture->texture;
        EXPECT_EQ(pictures.find(h->picture->texture + ";"), std::string::npos);
        pictures += h->picture->texture + ";";
        seen += h->pageText->text + "\n\n";
        h->nextButton->Click();
        Frame();
    }
    EXPECT_EQ(h->section(), 3);  // Next stops at the last section
    // Every word of the text is on some page.
    std::string text = m.howToPlayTextFile.text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_EQ(seen, text + "\n\n");
    h->previousButton->Click();
    EXPECT_EQ(h->section(), 2);
    h->ShowSection(-1);
    h->ShowSection(9);
    EXPECT_EQ(h->section(), 2);

    m.OnCreditsButton();  // the credits are one page of their own
    EXPECT_FALSE(Shown(h->pages));
    EXPECT_TRUE(m.popupText->gameObject().activeSelf());
    m.OnHowToPlayButton();  // and How to play opens on its first section
    EXPECT_EQ(h->section(), 0);
    m.OnSettingsButton();
    EXPECT_FALSE(Shown(h->pages));
}

TEST_F(MainMenu, StartResetsThePlayersFlagsAndGoesToTheLevelSelect) {
    EnterMenu();
    PlayerScript::isFall = true;
    PlayerScript::allowForward = PlayerScript::allowLeft = false;
    PlayerScript::restrictAllInput = true;
    Menu().OnStartButton();
    EXPECT_FALSE(PlayerScript::isFall);
    EXPECT_TRUE(PlayerScript::allowForward && PlayerScript::allowLeft && PlayerScript::allowBack && PlayerScript::allowRight);
    EXPECT_FALSE(PlayerScript::restrictAllInput);
    Frame();
    EXPECT_EQ(engine.activeBuildIndex(), 1);
}

TEST_F(MainMenu, StateDumpListsEverySetting) {
    EnterMenu();
    auto state = DumpLevelState(engine, false);
    EXPECT_EQ(state["settings"], (Json{{"Camera Pan Speed", 0.5}, {"Music Volume", 0.5}, {"Quality Level", 1}}));
    EXPECT_FALSE(state.contains("buttons"));
}

// Every handler bound in the menu scenes and their templates names an
// operation that the target object answers to.
TEST_F(MainMenu, EveryControlOfTheMenusIsBoundToAnOperation) {
    for (int index : {0, 1}) {
        LoadBuildIndex(index);
        Frame();
        std::vector<std::pair<std::string, const Handler*>> handlers;
        for (auto& o : engine.activeScene()->objects()) {
            for (Button* b : o->GetComponents<Button>()) handlers.emplace_back(o->name, &b->onClick);
            for (Slider* s : o->GetComponents<Slider>()) handlers.emplace_back(o->name, &s->onValueChanged);
            for (Dropdown* d : o->GetComponents<Dropdown>()) handlers.emplace_back(o->name, &d->onValueChanged);
        }
        EXPECT_GE(handlers.size(), 3u);
        for (auto& [name, h] : handlers) {
            ASSERT_TRUE(h->target) << name << " has no target";
            bool answers = false;
            for (Behaviour* b : h->target->GetComponents<Behaviour>()) answers = answers || b->Methods().calls.count(h->method);
            EXPECT_TRUE(answers) << "scene " << index << ": " << name << " calls \"" << h->method << "\" on "
                                 << h->target->name << ", which has no such operation";
        }
    }
}

// Text resources in scene files: read at load; a missing or unsafe path
// fails the load with its place.
TEST_F(MainMenu, TextResourcesThatCannotBeReadFailTheLoad) {
    struct Case {
        std::string path;
        std::string says;
    };
    for (const Case& c : {Case{"text/nothing-here.txt", "cannot read text resource"},
                          Case{"../build.json", "not a path inside the content folder"},
                          Case{"/etc/hostname", "not a path inside the content folder"}}) {
        Json doc = {{"objects", {{{"name", "Menu"}, {"components", {{{"type", "MenuScript"}, {"creditsTextFile", c.path}}}}}}}};
        try {
            ContentLoader::BuildScene(engine, doc, "menu-test.json", 0);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const DataError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("menu-test.json: /objects/0/components/0/creditsTextFile"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace tumble::testing
