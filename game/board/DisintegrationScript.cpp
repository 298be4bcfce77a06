/*
 * Fades a block out while lifting it, and undoes the fade on request. Start gathers the renderers
 * and colliders under the block's root, and the Disintegrate routine works on those lists step by
 * step, with doneDisintegrating false until it ends. Recover resets the looks but leaves the
 * position to its caller.
 */
#include "game/board/DisintegrationScript.h"

#include "game/board/MoveableScript.h"
#include "game/devices/ColorController.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"

namespace tumble {

namespace {
constexpr int kSteps = 64;
}

const MethodTable& DisintegrationScript::Methods() const {
    static const MethodTable t = MethodTableOf<DisintegrationScript>().Routine("Disintegrate", &DisintegrationScript::Disintegrate);
    return t;
}

Transform& DisintegrationScript::Root() {
    Transform* parent = transform().parent();
    return parent ? *parent : transform();
}

void DisintegrationScript::Start() {
    GameObject& root = Root().gameObject();
    renderers = root.GetComponentsInChildren<MeshRenderer>();
    colliders = root.GetComponentsInChildren<Collider>();
}

void DisintegrationScript::OnTriggerEnter(Collider& other) {
    if (!destroyOnObstructedLanding || other.gameObject().name != "Bottom") return;
    // The block is told first, so it notes its position, rotation and colour before the routine
    // turns and lifts it.
    if (auto* block = Root().gameObject().GetComponentInChildren<MoveableScript>()) block->BrokenByLanding();
    StartCoroutine("Disintegrate");
}

Task DisintegrationScript::Disintegrate() {
    // One value serves as wait, alpha loss and rise. With T = 2 it is 0.03125, so a fully opaque
    // renderer reaches 0 in the 32nd step, after about one second.
    const float d = disintegrationTime / kSteps;
    // 1.
    doneDisintegrating = false;
    // 2.
    Random& random = engine().random;
    if (Transform* body = Root().GetChild(0)) {
        float x = random.Range(0, 360);
        float y = random.Range(0, 360);
        float z = random.Range(0, 360);
        body->SetEulerAngles({x, y, z});
    }
    // 3.
    SetCollidersEnabled(false);
    // 4.
    for (int i = 0; i < kSteps; ++i) {
        bool fadedOut = false;
        for (MeshRenderer* r : renderers) {
            float& alpha = r->material.color.a;
            if (alpha > d) {
                alpha -= d;
            } else {
                // Alpha stops at 0 and does not go negative; the first renderer to get here ends
                // the fade for the others too, whatever alpha they have left.
                alpha = 0;
                fadedOut = true;
            }
        }
        Root().Translate({0, d, 0});
        if (fadedOut) break;
        co_await WaitForSeconds{d};
    }
    // 5.
    doneDisintegrating = true;
}

void DisintegrationScript::Recover(Vec3 rotation, int colorIndex) {
    // The routine is stopped before the reset, because one still waiting would go on lowering
    // alpha and lifting the block afterwards.
    GameObject& root = Root().gameObject();
    // 1.
    doneDisintegrating = true;
    // 2.
    StopCoroutine("Disintegrate");
    // 3.
    if (auto* colorCon = root.GetComponentInChildren<ColorController>()) colorCon->SetColor(colorIndex);
    // 4.
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) r->material.color.a = 1;
    // 5.
    StopCoroutine("Disintegrate");
    // 6.
    if (Transform* body = Root().GetChild(0)) body->SetEulerAngles(rotation);
    // 7.
    SetCollidersEnabled(true);
}

void DisintegrationScript::SetCollidersEnabled(bool on) {
    // Works on the list from Start, so colliders added under the root later are not switched.
    for (Collider* c : colliders) c->enabled = on;
}

}  // namespace tumble
