/*
 * Registers the menu behaviours with the component registry, tying each class to a string name and
 * its chosen members to field names. Each chain starts with the type and adds its fields as
 * pointers to members, so the registry can reach them without knowing the class. The strings are
 * separate from the C++ identifiers: renaming a member leaves its registered name as it was, and a
 * new member stays unknown to the registry until it gets a Field call.
 */
#include "game/menus/HowToPlayScript.h"
#include "game/menus/LevelSelectMenuScript.h"
#include "game/menus/LevelSelectionElementButtonScript.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/MenuScript.h"
#include "game/menus/ScreenshotHandler.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterMenuTypes(ComponentRegistry& r) {
    // The private music reference has no entry: it is not set through the registry, and the menu
    // finds its player itself on its first frame.
    r.Add<MenuScript>("MenuScript")
        .Field("popupMessageObject", &MenuScript::popupMessageObject)
        .Field("settingsObject", &MenuScript::settingsObject)
        .Field("popupText", &MenuScript::popupText)
        .Field("creditsTextFile", &MenuScript::creditsTextFile)
        .Field("howToPlayTextFile", &MenuScript::howToPlayTextFile)
        .Field("qualityDropdown", &MenuScript::qualityDropdown)
        .Field("camRotationSpeedSlider", &MenuScript::camRotationSpeedSlider)
        .Field("volumeSlider", &MenuScript::volumeSlider)
        .Field("warningWindow", &MenuScript::warningWindow)
        .Field("colourGlyphsDropdown", &MenuScript::colourGlyphsDropdown)
        .Field("hintsDropdown", &MenuScript::hintsDropdown)
        .Field("effectsSlider", &MenuScript::effectsSlider)
        .Field("continueButton", &MenuScript::continueButton)
        .Field("continueLabel", &MenuScript::continueLabel)
        .Field("howToPlayControls", &MenuScript::howToPlayControls);
    r.Add<HowToPlayScript>("HowToPlayScript")
        .Field("touchTab", &HowToPlayScript::touchTab)
        .Field("keysTab", &HowToPlayScript::keysTab)
        .Field("gamepadTab", &HowToPlayScript::gamepadTab)
        .Field("touchControls", &HowToPlayScript::touchControls)
        .Field("keysControls", &HowToPlayScript::keysControls)
        .Field("gamepadControls", &HowToPlayScript::gamepadControls)
        .Field("chosenColor", &HowToPlayScript::chosenColor)
        .Field("otherColor", &HowToPlayScript::otherColor)
        .Field("pages", &HowToPlayScript::pages)
        .Field("pageText", &HowToPlayScript::pageText)
        .Field("picture", &HowToPlayScript::picture)
        .Field("previousButton", &HowToPlayScript::previousButton)
        .Field("nextButton", &HowToPlayScript::nextButton)
        .Field("pageLabel", &HowToPlayScript::pageLabel)
        .Field("picturePrefix", &HowToPlayScript::picturePrefix);
    // previousButton and nextButton are also field names of HowToPlayScript; each entry is tied to
    // its own class by the member pointer, so the two pairs stay separate.
    r.Add<LevelSelectMenuScript>("LevelSelectMenuScript")
        .Field("canvas", &LevelSelectMenuScript::canvas)
        .Field("levelSets", &LevelSelectMenuScript::levelSets)
        .Field("previousButton", &LevelSelectMenuScript::previousButton)
        .Field("nextButton", &LevelSelectMenuScript::nextButton)
        .Field("totalStarsText", &LevelSelectMenuScript::totalStarsText);
    r.Add<LevelSelectionElementButtonScript>("LevelSelectionElementButtonScript")
        .Field("sceneIndex", &LevelSelectionElementButtonScript::sceneIndex)
        .Field("lockColor", &LevelSelectionElementButtonScript::lockColor);
    // No fields: the handler looks up its camera and the game controller itself in Awake, and the
    // capture size comes with each request.
    r.Add<ScreenshotHandler>("ScreenshotHandler");
    r.Add<MenuNavigation>("MenuNavigation");
}

}  // namespace tumble
