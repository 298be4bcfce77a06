/*
 * Enters the switchable path, the button and the collapse behaviour in the component registry by
 * name.
 */
#include "game/board/ButtonScript.h"
#include "game/board/CollapseScript.h"
#include "game/board/PathMapTo3D.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterPathTypes(ComponentRegistry& r) {
    // PathMapTo3D::Start sets currentlyEnabled from startEnabled once it has built the path, so a
    // value given before the first frame does not last.
    r.Add<PathMapTo3D>("PathMapTo3D")
        .Field("startEnabled", &PathMapTo3D::startEnabled)
        .Field("currentlyEnabled", &PathMapTo3D::currentlyEnabled)
        .Field("spawnParent", &PathMapTo3D::spawnParent);
    r.Add<ButtonScript>("ButtonScript")
        .Field("pathBlueprint", &ButtonScript::pathBlueprint)
        .Field("isOneUse", &ButtonScript::isOneUse)
        .Field("mode", &ButtonScript::mode)
        .Field("isColorSpecific", &ButtonScript::isColorSpecific)
        .Field("launchTube", &ButtonScript::launchTube);
    r.Add<CollapseScript>("CollapseScript");
}

}  // namespace tumble
