#include "game/devices/SpinnerScript.h"

#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace tumble {

void SpinnerScript::OnTriggerEnter(Collider& other) {
    GameObject& prism = other.gameObject();
    // A prism slid back by a rewind gets the heading its history recorded, not another turn.
    if (prism.tag != "Prism Center" || PlayerScript::currentlyRewinding) return;
    float y = prism.transform().eulerAngles().y;
    prism.transform().SetEulerAngles({0, isClockwise ? y + 90 : y - 90, 90});
}

}  // namespace tumble
