#pragma once
// The main menu: start, how to play and credits in the popup, the settings
// panel (graphics quality, camera pan speed, music volume; and of our own,
// colour symbols) and clearing all progress behind its yes/no warning. The
// menu keeps no state of its own: everything it changes lives in the
// settings store (the rules' three settings), the extras store (ours), the
// save files and the engine's quality level, and each entry to the menu
// shows what is stored. Clearing all progress empties both stores.

#include "platform/audio/audio_source.h"
#include "platform/data/field_parse.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

#include <string>

namespace tumble {
class SettingsStore;
}

namespace tumble {

// The level Continue opens: the first unlocked level without a star, or
// the highest one unlocked when every unlocked level has stars; 0 when
// nothing has been played yet (no progress keys).
int LevelToContinue(const SettingsStore& settings, int sceneCount);

class MenuScript : public BehaviourOf<MenuScript> {
public:
    Ref<GameObject> popupMessageObject;
    Ref<GameObject> settingsObject;
    Ref<Text> popupText;
    TextAsset creditsTextFile;
    TextAsset howToPlayTextFile;
    Ref<Dropdown> qualityDropdown;
    Ref<Slider> camRotationSpeedSlider;

private:
    Ref<AudioSource> music;

public:
    Ref<Slider> volumeSlider;
    Ref<GameObject> warningWindow;
    // Beside the rules' settings: colour symbols on the coloured things
    // (option 0 off, 1 on), kept in the extras store.
    Ref<Dropdown> colourGlyphsDropdown;
    // And whether the levels offer hints and the solution (0 no, 1 yes).
    Ref<Dropdown> hintsDropdown;
    Ref<Slider> effectsSlider;  // our own "Effects Volume", beside the music
    // "Continue": straight into the level to play next, shown once there is progress.
    Ref<GameObject> continueButton;
    Ref<Text> continueLabel;
    // Shown with the how-to-play text only: the controls of the device in
    // hand, with tabs for the others (HowToPlayScript).
    Ref<GameObject> howToPlayControls;

    void Start() override;
    const MethodTable& Methods() const override;

    void OnStartButton();
    void OnContinueButton();
    void OnHowToPlayButton();
    // Credits and settings share the popup: the how-to-play pages and controls go.
    void HideHowToPlay();
    void OnCreditsButton();
    void OnSettingsButton();
    void OnXButton();
    void OnQualitySettingChanged();
    void OnCameraRotationSpeedChanged();
    void OnVolumeChanged();
    void OnEffectsVolumeChanged();
    void OnClearAllProgressButton();
    void OnYesButton();
    void OnNoButton();
    void OnColourGlyphsChanged();
    void OnHintsChanged();

    // The music player the menu turned to on its first frame (tests).
    AudioSource* Music() const { return music.Get(); }

private:
    void UpdateSettings();
    void DisplayPopupMessage(const std::string& message);
};

}  // namespace tumble
