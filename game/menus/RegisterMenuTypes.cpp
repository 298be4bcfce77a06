#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterMenuTypes(ComponentRegistry& r) { (void)r; }

}  // namespace tumble
