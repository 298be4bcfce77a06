/*
 * Copies values between three sliders and two stores. SettingsButton reads the stores into the
 * sliders before it shows the panel, and each change handler writes its own slider back at once,
 * so CloseButton has nothing to save. Music volume and pan speed go to the engine's settings,
 * effects volume to its extras. A slider that is not set is skipped.
 */
#include "game/level/LevelSettingsScript.h"

#include "game/level/SoundScript.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/method_table.h"
#include "platform/storage/settings_store.h"

namespace tumble {

const MethodTable& LevelSettingsScript::Methods() const {
    static const MethodTable t = MethodTableOf<LevelSettingsScript>()
                                     .Call("SettingsButton", &LevelSettingsScript::SettingsButton)
                                     .Call("CloseButton", &LevelSettingsScript::CloseButton)
                                     .Call("OnMusicVolumeChanged", &LevelSettingsScript::OnMusicVolumeChanged)
                                     .Call("OnEffectsVolumeChanged", &LevelSettingsScript::OnEffectsVolumeChanged)
                                     .Call("OnPanSpeedChanged", &LevelSettingsScript::OnPanSpeedChanged);
    return t;
}

void LevelSettingsScript::SettingsButton() {
    SettingsStore& s = engine().settings();
    // Set without notifying, so that opening the panel does not run the change handlers and store
    // values the player did not choose, such as the 0.5 shown while no music volume is stored.
    if (musicSlider) musicSlider->SetValueWithoutNotify(s.HasKey("Music Volume") ? s.GetFloat("Music Volume") : 0.5f);
    if (panSpeedSlider) panSpeedSlider->SetValueWithoutNotify(s.GetFloat("Camera Pan Speed"));
    if (effectsSlider) effectsSlider->SetValueWithoutNotify(EffectsVolume(engine().extras()));
    gameObject().SetActive(true);
}

void LevelSettingsScript::CloseButton() { gameObject().SetActive(false); }

void LevelSettingsScript::OnMusicVolumeChanged() {
    if (!musicSlider) return;
    engine().settings().SetFloat("Music Volume", musicSlider->value);
    // The source tagged "Music" is set directly as well, so the slider is heard while it moves;
    // without one only the store changes.
    if (GameObject* m = engine().FindWithTag("Music"))
        if (AudioSource* a = m->GetComponent<AudioSource>()) a->volume = musicSlider->value;
}

void LevelSettingsScript::OnEffectsVolumeChanged() {
    if (effectsSlider) engine().extras().SetFloat(kEffectsVolumeKey, effectsSlider->value);
}

void LevelSettingsScript::OnPanSpeedChanged() {
    if (panSpeedSlider) engine().settings().SetFloat("Camera Pan Speed", panSpeedSlider->value);
}

}  // namespace tumble
