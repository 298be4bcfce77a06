#pragma once
// The settings a player may want in the middle of a level, on the level's
// "Settings Panel" (opened from the pause panel): music volume and camera
// pan speed (the rules' keys "Music Volume" and "Camera Pan Speed") and our
// own effects volume (extras "Effects Volume"). The sliders show the stored
// values when the panel opens; a change is stored at once, and the music
// follows.

#include "platform/scene/behaviour.h"
#include "platform/ui/widgets.h"

namespace tumble {

class LevelSettingsScript : public BehaviourOf<LevelSettingsScript> {
public:
    Ref<Slider> musicSlider;
    Ref<Slider> effectsSlider;
    Ref<Slider> panSpeedSlider;

    const MethodTable& Methods() const override;

    void SettingsButton();  // opens the panel (this behaviour's object)
    void CloseButton();
    void OnMusicVolumeChanged();
    void OnEffectsVolumeChanged();
    void OnPanSpeedChanged();
};

}  // namespace tumble
