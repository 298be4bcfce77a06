#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterPersistenceTypes(ComponentRegistry& r) { (void)r; }

}  // namespace tumble
