#include "game/board/DisintegrationScript.h"
#include "game/board/MoveableScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterBoardTypes(ComponentRegistry& r) {
    r.Add<MoveableScript>("MoveableScript").Field("speed", &MoveableScript::speed);
    r.Add<DisintegrationScript>("DisintegrationScript");
}

}  // namespace tumble
