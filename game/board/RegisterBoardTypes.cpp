/*
 * Enters the pushable block and its disintegration behaviour in the component registry, tying each
 * string name to a type and its listed members.
 */
#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterBoardTypes(ComponentRegistry& r) {
    // The push history and the cell left in a fall are not listed, so this entry gives no access
    // to them.
    r.Add<MoveableScript>("MoveableScript")
        .Field("isFall", &MoveableScript::isFall)
        .Field("stillMoving", &MoveableScript::stillMoving)
        .Field("moveCountAtSpawnTime", &MoveableScript::moveCountAtSpawnTime)
        .Field("speed", &MoveableScript::speed);
    r.Add<DisintegrationScript>("DisintegrationScript")
        .Field("destroyOnObstructedLanding", &DisintegrationScript::destroyOnObstructedLanding)
        .Field("disintegrationTime", &DisintegrationScript::disintegrationTime)
        .Field("doneDisintegrating", &DisintegrationScript::doneDisintegrating);
}

}  // namespace tumble
