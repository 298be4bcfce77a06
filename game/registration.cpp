#include "game/registration.h"

#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterGameTypes(ComponentRegistry& registry) { (void)registry; }

}  // namespace tumble
