#pragma once
// Fires a copy of its bullet template from its first frame on: one shot at
// once, then one every bulletsPerSecond / 60 seconds of game time (so the
// field is a period in sixtieths of a second: 60 is one shot a second, 120
// one every two seconds), stopped while the game is paused. Each shot
// starts 0.6 ahead of the spawner, facing as the spawner faces, with no
// parent, in colour colorToFireIndex. A period that is not above zero fires
// nothing.

#include "platform/scene/behaviour.h"
#include "platform/scene/template.h"

namespace tumble {

class BulletSpawnerScript : public BehaviourOf<BulletSpawnerScript> {
public:
    const Template* bulletTemplate = nullptr;
    float bulletsPerSecond = 0;  // level data
    int colorToFireIndex = 0;

    void Start() override;
    const MethodTable& Methods() const override;

    // For a save and its load: game seconds since the last shot (-1 before
    // the first), and shooting on as if the last shot was that long ago.
    float SecondsSinceLastShot() const;
    void Rephase(float secondsSinceLastShot);

private:
    void FireBullet();
    double lastShot_ = -1;
};

}  // namespace tumble
