#include "game/devices/TubeScript.h"

#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

#include <cmath>
#include <string>

namespace tumble {

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const MethodTable& TubeScript::Methods() const {
    static const MethodTable t = MethodTableOf<TubeScript>().Routine("Launch", &TubeScript::Launch);
    return t;
}

void TubeScript::Awake() { engine().physics.gravity = {0, gravity, 0}; }

void TubeScript::Start() {
    if (GameObject* gc = engine().FindWithTag("GameController")) game = gc->GetComponent<GameController>();
}

void TubeScript::Update() {
    Engine& e = engine();
    if (!e.input.GetKeyDown(Key::R) || PlayerScript::restrictAllInput || e.time.timeScale == 0.0f) return;
    if (game && (game->isWin || game->rewindRunning)) return;
    launchPending = true;
    keyPressFrame = e.time.frameCount;
    launchAfter = PlayerScript::movesTaken + static_cast<int64_t>(PlayerScript::moveQueue.size());
}

int TubeScript::LiveObjects() const {
    int live = 0;
    for (const Ref<GameObject>& o : spawnedObjects) {
        if (!o || o->isMarkedForDestroy()) continue;
        MoveableScript* m = o->GetComponentInChildren<MoveableScript>();
        if (m && !m->isFall) ++live;
    }
    return live;
}

Task TubeScript::Launch() {
    Engine& e = engine();
    const std::string who = "tube \"" + gameObject().name + "\"";
    // 1. and 2.
    if (LiveObjects() >= maxNumberOfObjectsInGame) {
        e.log.Log("TOO MANY OBJECTS IN SCENE - ABOVE SET QUOTA");
        co_return;
    }
    // The copy starts where the tube stands, so the tube's own position
    // tells whether the arc exists before anything is made or locked.
    const CalculationResults probe = CalculateLaunchData(gameObject());
    if (!Finite(probe.velocity) || !std::isfinite(probe.time)) {
        e.log.Log(who + " refuses to launch: no real arc to its target (gravity " + std::to_string(gravity) +
                  " must be negative, launchHeight " + std::to_string(launchHeight) +
                  " positive and not below the target's height above the tube)");
        co_return;
    }
    if (!launchObject || !game) {
        e.log.Log(who + " refuses to launch: " + (launchObject ? "no level controller" : "no launchObject"));
        co_return;
    }
    GameObject& shape = launchObject->root();
    if (!shape.GetComponent<RigidBody>() || !shape.GetComponentInChildren<MoveableScript>() ||
        !shape.GetComponentInChildren<DisintegrationScript>()) {
        e.log.Log(who + " refuses to launch: launchObject \"" + launchObject->name +
                  "\" needs a RigidBody on its root and a MoveableScript and a DisintegrationScript at or below it");
        co_return;
    }

    // 3.
    GameObject& made = e.Instantiate(*launchObject, transform().position(), Quat(1, 0, 0, 0), &game->LevelRoot());
    Ref<GameObject> copy = made.SelfRef();
    // 4. The cube waits for the landing. Keys are still read: a move or a
    //    rewind pressed during the flight waits for the level to come to
    //    rest, as one pressed during a roll does, instead of being lost.
    PlayerScript::allowRotate = false;
    ++launchesInFlight;
    // 5.
    MoveableScript* moveable = made.GetComponentInChildren<MoveableScript>();
    // The count of the step the launch belongs to: the rewind of that step takes it back.
    moveable->moveCountAtSpawnTime = PlayerScript::changeKey + 1;
    // 6.
    RigidBody* rawBody = made.GetComponent<RigidBody>();
    Ref<RigidBody> body = made.RefTo(rawBody);
    rawBody->isKinematic = false;
    rawBody->useGravity = true;
    // 7.
    const CalculationResults r = CalculateLaunchData(made);
    rawBody->velocity = r.velocity;
    // 8.
    DisintegrationScript* rawDis = made.GetComponentInChildren<DisintegrationScript>();
    Ref<DisintegrationScript> dis = rawDis->gameObject().RefTo(rawDis);
    rawDis->destroyOnObstructedLanding = true;
    // 9.
    spawnedObjects.push_back(copy);
    game->moveables.push_back(moveable);
    // 10.
    co_await WaitForSeconds{r.time};
    // 11.
    if (copy && !copy->isMarkedForDestroy()) {
        // The cube or a block standing on the landing cell obstructs the
        // landing, however the arc met it: the thrown block breaks, and no
        // two things ever share a cell (a save holding two would never load).
        if (dis && !moveable->isFall && LandingCellTaken(*moveable)) {
            moveable->BrokenByLanding();
            dis->StartCoroutine("Disintegrate");
        }
        if (dis) dis->destroyOnObstructedLanding = false;
        if (body) {
            body->isKinematic = true;
            body->useGravity = false;
            body->velocity = {0, 0, 0};
        }
        copy->transform().SetPosition(targetPos);
        copy->transform().SetEulerAngles(launchedObjectRotation);
        // What the block lands in (a button, a pad) feels it on the next
        // physics step: play stays locked until then, so the landing's
        // effects belong to the launch and the level is at rest only after them.
        co_await NextFrame{};
    }
    // 12.
    --launchesInFlight;
    PlayerScript::allowRotate = true;
}

bool TubeScript::LandingCellTaken(MoveableScript& landing) const {
    const Vec3Int cell = GameController::RoundedVectorInt(targetPos);
    if (game->play && !PlayerScript::isFall && GameController::RoundedVectorInt(game->play->transform().position()) == cell)
        return true;
    for (MoveableScript* m : game->moveables) {
        if (!m || m == &landing || m->isFall) continue;
        const Transform* parent = m->transform().parent();
        if (GameController::RoundedVectorInt((parent ? *parent : m->transform()).position()) == cell) return true;
    }
    return false;
}

TubeScript::CalculationResults TubeScript::CalculateLaunchData(GameObject& obj) const {
    const Vec3 p = obj.transform().position();
    const Vec3 t = targetPos;
    const float h = launchHeight;
    const float g = gravity;
    // 1.
    const Vec3 d{t.x - p.x, 0.0f, t.z - p.z};
    // 2.
    const float dy = t.y - p.y;
    // 3.
    const float tUp = std::sqrt(h * -2.0f / g);
    // 4.
    const float tDown = std::sqrt(((dy - h) + (dy - h)) / g);
    // 5.
    const float T = tUp + tDown;
    // 6.
    const float v = std::sqrt(g * -2.0f * h);
    // 7.
    const float signG = g < 0 ? -1.0f : 1.0f;
    const Vec3 velocity = d / T + Vec3(0, v, 0) * -signG;
    // 8.
    return CalculationResults(velocity, T);
}

void TubeScript::AbandonLaunches() {
    StopCoroutine("Launch");
    launchesInFlight = 0;
}

bool TubeScript::Made(const GameObject& root) const {
    for (const Ref<GameObject>& o : spawnedObjects)
        if (o.Get() == &root) return true;
    return false;
}

void TubeScript::Adopt(GameObject& root) {
    if (!Made(root)) spawnedObjects.push_back(root.SelfRef());
}

}  // namespace tumble
