#include "game/devices/SpikeScript.h"

#include "game/devices/ColorController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace tumble {

void SpikeScript::Start() {
    GameObject* p = engine().FindWithTag("Player");
    play = p ? p->GetComponentInChildren<PlayerScript>() : nullptr;
    colorCon = gameObject().GetComponent<ColorController>();
}

void SpikeScript::OnTriggerEnter(Collider& other) {
    if (!play || !colorCon || !PlayerScript::playerColorCon) return;
    if (other.gameObject().tag == "Player Collider" &&
        PlayerScript::playerColorCon->thisColorIndex == colorCon->thisColorIndex)
        play->OutOfBounds();
}

}  // namespace tumble
