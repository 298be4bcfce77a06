/*
 * Registers SaveScript with the component registry under its own name.
 */
#include "game/persistence/SaveScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterPersistenceTypes(ComponentRegistry& r) { r.Add<SaveScript>("SaveScript"); }

}  // namespace tumble
