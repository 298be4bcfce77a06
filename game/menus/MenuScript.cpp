/*
 * Drives the main menu: starting or continuing a game, the shared popup for help, credits and
 * settings, and the clearing of progress. Settings travel both ways: UpdateSettings copies stored
 * values into the widgets without firing their events, and the change handlers write widget values
 * back. LevelToContinue decides whether Continue is offered and which scene it opens. The three
 * popup openers share one window, so each must hide what the others may have left visible.
 */
#include "game/menus/MenuScript.h"

#include "game/assist/AssistScript.h"
#include "game/devices/ColourGlyphs.h"
#include "game/level/SoundScript.h"
#include "game/menus/HowToPlayScript.h"
#include "game/persistence/SaveController.h"
#include "game/player/PlayerScript.h"
#include "platform/scene/engine.h"
#include "platform/storage/settings_store.h"

#include <algorithm>

namespace tumble {

namespace {
// Accepts an empty reference, so a scene that lacks one of these objects still works.
void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

const MethodTable& MenuScript::Methods() const {
    static const MethodTable t = MethodTableOf<MenuScript>()
                                     .Call("OnStartButton", &MenuScript::OnStartButton)
                                     .Call("OnContinueButton", &MenuScript::OnContinueButton)
                                     .Call("OnHowToPlayButton", &MenuScript::OnHowToPlayButton)
                                     .Call("OnCreditsButton", &MenuScript::OnCreditsButton)
                                     .Call("OnSettingsButton", &MenuScript::OnSettingsButton)
                                     .Call("OnXButton", &MenuScript::OnXButton)
                                     .Call("OnQualitySettingChanged", &MenuScript::OnQualitySettingChanged)
                                     .Call("OnCameraRotationSpeedChanged", &MenuScript::OnCameraRotationSpeedChanged)
                                     .Call("OnVolumeChanged", &MenuScript::OnVolumeChanged)
                                     .Call("OnEffectsVolumeChanged", &MenuScript::OnEffectsVolumeChanged)
                                     .Call("OnClearAllProgressButton", &MenuScript::OnClearAllProgressButton)
                                     .Call("OnYesButton", &MenuScript::OnYesButton)
                                     .Call("OnNoButton", &MenuScript::OnNoButton)
                                     .Call("OnColourGlyphsChanged", &MenuScript::OnColourGlyphsChanged)
                                     .Call("OnHintsChanged", &MenuScript::OnHintsChanged);
    return t;
}

void MenuScript::Start() {
    // 1.
    Show(popupMessageObject, false);
    // Both windows start hidden, whatever state they were saved in with the scene.
    Show(warningWindow, false);
    // 2. the music object that survives scene loads comes first in the lookup
    if (GameObject* o = engine().FindWithTag("Music"))
        if (AudioSource* a = o->GetComponent<AudioSource>()) music = o->RefTo(a);
    // 3.
    UpdateSettings();
    // Runs after UpdateSettings, though it depends only on the unlock key and the stars, which
    // UpdateSettings doesn't touch.
    int next = LevelToContinue(engine().settings(), engine().sceneCountInBuildSettings());
    Show(continueButton, next >= 2);
    // Level scenes start at build index 2, so scene 2 is shown as level 1 and scene 7 as level 6.
    if (continueLabel && next >= 2) continueLabel->text = "Continue: level " + std::to_string(next - 1);
}

// Returns a build index, or 0 when there is nothing to continue; callers test for 2 or more. The
// result is the lowest unlocked level without stars, or the highest unlocked one if all have some.
int LevelToContinue(const SettingsStore& s, int sceneCount) {
    if (!s.HasKey("Highest Unlocked Scene") || sceneCount <= 2) return 0;
    // The stored value is brought into the range of existing levels: 40 in a game of 12 scenes
    // becomes 11, the last scene.
    int highest = std::clamp(s.GetInt("Highest Unlocked Scene"), 2, sceneCount - 1);
    // Example: with 5 as the highest unlocked scene and stars 3, 1 and 0 for scenes 2, 3 and 4,
    // the result is 4.
    for (int i = 2; i <= highest; ++i)
        if (s.GetInt("Stars" + std::to_string(i)) <= 0) return i;
    return highest;
}

void MenuScript::OnContinueButton() {
    // Worked out again at the press instead of being kept from Start, so it follows the store as
    // it is now.
    int next = LevelToContinue(engine().settings(), engine().sceneCountInBuildSettings());
    if (next < 2) return;
    // As Start does: the player's flags fresh for a level.
    PlayerScript::isFall = false;
    // The flags are static and keep what the last level left in them, so they are reset before the
    // scene loads.
    PlayerScript::allowRight = PlayerScript::allowLeft = PlayerScript::allowBack = PlayerScript::allowForward = true;
    PlayerScript::restrictAllInput = false;
    engine().LoadScene(next);
}

// Called at Start and again after a clear. Defaults are written only for missing keys, so a
// player's choice is never overwritten here.
void MenuScript::UpdateSettings() {
    SettingsStore& s = engine().settings();
    // Widgets are set without their change events: the stored values are
    // what they show, and storing them again would change nothing.
    // 1.
    if (!s.HasKey("Camera Pan Speed")) s.SetFloat("Camera Pan Speed", 0.5f);
    if (camRotationSpeedSlider) camRotationSpeedSlider->SetValueWithoutNotify(s.GetFloat("Camera Pan Speed"));
    // 2.
    if (!s.HasKey("Quality Level")) s.SetInt("Quality Level", 1);
    if (qualityDropdown) qualityDropdown->SetValueWithoutNotify(s.GetInt("Quality Level"));
    // 3.
    if (!s.HasKey("Music Volume")) s.SetFloat("Music Volume", 0.5f);
    // The slider must have its value before the music takes its volume from it just below.
    if (volumeSlider) volumeSlider->SetValueWithoutNotify(s.GetFloat("Music Volume"));
    // 4.
    if (music && volumeSlider) music->volume = volumeSlider->value;
    // Our own settings, from their own store; a missing key is the default
    // and is not written, so that store holds only what the player chose.
    if (colourGlyphsDropdown) colourGlyphsDropdown->SetValueWithoutNotify(ColourGlyphsShown(engine().extras()) ? 1 : 0);
    // The switches are dropdowns with two entries, 0 for off and 1 for on.
    if (hintsDropdown) hintsDropdown->SetValueWithoutNotify(HintsOffered(engine().extras()) ? 1 : 0);
    if (effectsSlider) effectsSlider->SetValueWithoutNotify(EffectsVolume(engine().extras()));
}

void MenuScript::OnStartButton() {
    // 1.
    PlayerScript::isFall = false;
    // The same reset as for Continue, although scene 1 is the level select: the flags are then
    // fresh before a level is picked.
    PlayerScript::allowRight = PlayerScript::allowLeft = PlayerScript::allowBack = PlayerScript::allowForward = true;
    PlayerScript::restrictAllInput = false;
    // 2.
    engine().LoadScene(1);
}

void MenuScript::OnHowToPlayButton() {
    // Shows the whole text first, as a fallback for when there is no script, no pages object or no
    // section.
    DisplayPopupMessage(howToPlayTextFile.text);
    Show(howToPlayControls, true);
    if (howToPlayControls)
        if (auto* h = howToPlayControls->GetComponent<HowToPlayScript>()) {
            // Opens on the tab of the device in use at this moment.
            h->ShowControlsFor(engine().input.device);
            // The pages show the same text a section at a time, each with its picture.
            h->ShowSections(howToPlayTextFile.text);
            // The sections replace the plain text, so it is hidden only after ShowSections has
            // actually produced some.
            if (popupText && h->pages && !h->sections().empty()) popupText->gameObject().SetActive(false);
        }
}

// The pages are switched off through their own reference as well, so hiding them doesn't depend on
// their being children of the controls.
void MenuScript::HideHowToPlay() {
    if (howToPlayControls)
        if (auto* h = howToPlayControls->GetComponent<HowToPlayScript>()) h->ShowPages(false);
    Show(howToPlayControls, false);
}

void MenuScript::OnCreditsButton() {
    DisplayPopupMessage(creditsTextFile.text);
    // Needed because the popup may last have shown the help, whose controls and pages stay active
    // when it is closed.
    HideHowToPlay();
}

// Shared by help and credits. The text object is activated again because the settings, or the
// paged help, may have hidden it.
void MenuScript::DisplayPopupMessage(const std::string& message) {
    // 1.
    Show(popupMessageObject, true);
    // 2.
    Show(settingsObject, false);
    // 3.
    if (popupText) {
        popupText->gameObject().SetActive(true);
        popupText->text = message;
    }
}

void MenuScript::OnSettingsButton() {
    HideHowToPlay();
    Show(popupMessageObject, true);
    // The settings take the place of the text in the popup; DisplayPopupMessage does the reverse.
    if (popupText) popupText->gameObject().SetActive(false);
    Show(settingsObject, true);
}

// Only the window is closed. Its contents keep their state, and the next opener sorts them out.
void MenuScript::OnXButton() { Show(popupMessageObject, false); }

void MenuScript::OnQualitySettingChanged() {
    if (!qualityDropdown) return;
    int level = qualityDropdown->value;
    // The level takes effect at once and is stored for later runs.
    engine().SetQualityLevel(level);
    engine().settings().SetInt("Quality Level", level);
}

void MenuScript::OnCameraRotationSpeedChanged() {
    if (camRotationSpeedSlider) engine().settings().SetFloat("Camera Pan Speed", camRotationSpeedSlider->value);
}

void MenuScript::OnVolumeChanged() {
    if (!volumeSlider) return;
    // Stored and also applied to the music directly, so the player hears the change while
    // dragging.
    engine().settings().SetFloat("Music Volume", volumeSlider->value);
    if (music) music->volume = volumeSlider->value;
}

// Only asks; nothing is deleted until OnYesButton.
void MenuScript::OnClearAllProgressButton() { Show(warningWindow, true); }

// Deleting must come before UpdateSettings, which fills in missing keys only: with the old keys
// still there, it would put the old values back into the widgets.
void MenuScript::OnYesButton() {
    Engine& e = engine();
    // 1. progress, stars and the three settings alike, and our own settings
    e.settings().DeleteAll();
    e.extras().DeleteAll();
    // 2. a missing file is skipped
    for (int buildIndex = 0; buildIndex < e.sceneCountInBuildSettings(); ++buildIndex)
        SaveController::Delete(e.dataDir, buildIndex);
    // 3. the defaults are written again and the widgets follow
    UpdateSettings();
    // 4.
    Show(warningWindow, false);
    Show(popupMessageObject, false);
    // The unlock key is gone with the rest, so LevelToContinue would now return 0 and the button
    // would do nothing.
    Show(continueButton, false);
}

void MenuScript::OnColourGlyphsChanged() {
    if (!colourGlyphsDropdown) return;
    // The choice is stored before the refresh, so that the glyphs can be brought in line with it
    // straight away.
    engine().extras().SetInt(kColourGlyphsKey, colourGlyphsDropdown->value != 0 ? 1 : 0);
    RefreshColourGlyphs(engine());
}

// Declining closes the popup along with the warning, just as confirming does.
void MenuScript::OnNoButton() {
    Show(warningWindow, false);
    Show(popupMessageObject, false);
}

void MenuScript::OnEffectsVolumeChanged() {
    // No source is touched here: SoundScript reads this value each time it plays an effect, so the
    // next sound already uses it.
    if (effectsSlider) engine().extras().SetFloat(kEffectsVolumeKey, effectsSlider->value);
}

void MenuScript::OnHintsChanged() {
    if (!hintsDropdown) return;
    // Any value other than 0 is stored as 1, so the store holds a plain on or off.
    engine().extras().SetInt(kHintsKey, hintsDropdown->value != 0 ? 1 : 0);
}

}  // namespace tumble
