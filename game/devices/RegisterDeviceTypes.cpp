#include "game/devices/ColorController.h"
#include "game/devices/DoNotInheritParentRotation.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterDeviceTypes(ComponentRegistry& r) {
    r.Add<ColorController>("ColorController").Field("thisColorIndex", &ColorController::thisColorIndex);
    r.Add<DoNotInheritParentRotation>("DoNotInheritParentRotation");
}

}  // namespace tumble
