#include "game/devices/BulletScript.h"

#include "game/devices/ColorController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace tumble {

namespace {
constexpr int kObstacleLayer = 9;
}

const MethodTable& BulletScript::Methods() const {
    static const MethodTable t = MethodTableOf<BulletScript>().Call("CheckIfOutOfBounds", &BulletScript::CheckIfOutOfBounds);
    return t;
}

void BulletScript::Start() {
    // 1.
    colorCon = gameObject().GetComponent<ColorController>();
    // 2.
    InvokeRepeating("CheckIfOutOfBounds", 0.0f, 10.0f);
}

void BulletScript::Update() {
    Transform& t = transform();
    t.Translate(t.rotation() * Vec3(0, 0, speed * engine().time.deltaTime));
}

void BulletScript::CheckIfOutOfBounds() {
    if (glm::length(transform().position()) > OUTOFBOUNDSDISTANCE) engine().Destroy(gameObject());
}

void BulletScript::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    // 1. The paint target, by the tag of what was entered.
    ColorController* target = nullptr;
    if (o.tag == "Goal Block") {
        if (GameObject* goal = o.parentObject()) target = goal->GetComponent<ColorController>();
    } else if (o.tag == "Player Collider") {
        target = PlayerScript::playerColorCon;
        // A rewind roll has just put back the colour recorded with the move;
        // a bullet it rolls through stops on the cube without painting it,
        // or the rewind would not give back the state before the move.
        if (PlayerScript::currentlyRewinding) {
            engine().Destroy(gameObject());
            return;
        }
    } else if (o.tag == "Moveable Collider") {
        // Only a plain block; a prism's first child is its "Prism Center".
        GameObject* block = o.parentObject();
        Transform* first = block ? block->transform().GetChild(0) : nullptr;
        if (first && first->gameObject().tag == "Moveable Box") target = block->GetComponentInChildren<ColorController>();
    } else if (o.tag == "Spike") {
        target = o.GetComponent<ColorController>();
    }
    // 2. A bullet shot in the frame it touches something has not had its
    // first frame yet; its carrier is looked up here then.
    if (target) {
        if (!colorCon) colorCon = gameObject().GetComponent<ColorController>();
        if (colorCon) target->SetColor(colorCon->thisColorIndex);
        engine().Destroy(gameObject());
    }
    // 3.
    if (o.layer == kObstacleLayer) engine().Destroy(gameObject());
}

}  // namespace tumble
