/*
 * Ties type names to the C++ classes, and field names to the members that hold their settings.
 */
#include "game/devices/ColorController.h"
#include "game/devices/DoNotInheritParentRotation.h"
#include "game/devices/GoalBlockScript.h"
#include "game/devices/Rotate.h"
#include "game/devices/SpikeScript.h"
#include "game/devices/SpinnerScript.h"
#include "game/devices/TubeScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterDeviceTypes(ComponentRegistry& r) {
    // ColorController::Start shows this index through SetColor, which ignores values outside 0 to
    // 4.
    r.Add<ColorController>("ColorController").Field("thisColorIndex", &ColorController::thisColorIndex);
    r.Add<DoNotInheritParentRotation>("DoNotInheritParentRotation");
    // TubeScript::Awake copies gravity to the engine's physics, so it reaches beyond this tube. It
    // must be negative: with -4 and launchHeight 2, the rise takes sqrt(2 * -2 / -4) = 1 second.
    r.Add<TubeScript>("TubeScript").Field("launchObject", &TubeScript::launchObject).Field("maxNumberOfObjectsInGame", &TubeScript::maxNumberOfObjectsInGame).Field("targetPos", &TubeScript::targetPos).Field("launchedObjectRotation", &TubeScript::launchedObjectRotation).Field("launchHeight", &TubeScript::launchHeight).Field("gravity", &TubeScript::gravity);
    r.Add<GoalBlockScript>("GoalBlockScript");
    r.Add<SpikeScript>("SpikeScript");
    r.Add<SpinnerScript>("SpinnerScript").Field("isClockwise", &SpinnerScript::isClockwise);
    r.Add<Rotate>("Rotate").Field("rotateSpeed", &Rotate::rotateSpeed);
}

}  // namespace tumble
