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
    // A rewind takes the cube back to where it stood unharmed. It gives the
    // cube the colour the move set off in at once, while the cube may still
    // stand on a spike of that colour (a bullet painted it on the way there),
    // and the roll's sides sweep through the spike on the way back.
    if (PlayerScript::currentlyRewinding) return;
    if (other.gameObject().tag == "Player Collider" &&
        PlayerScript::playerColorCon->thisColorIndex == colorCon->thisColorIndex)
        play->OutOfBounds();
}

}  // namespace tumble
