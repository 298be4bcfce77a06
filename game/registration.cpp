#include "game/registration.h"

namespace tumble {

// Each subsystem registers its own behaviours, in its own folder.
void RegisterLevelTypes(ComponentRegistry& r);
void RegisterPlayerTypes(ComponentRegistry& r);
void RegisterBoardTypes(ComponentRegistry& r);
void RegisterDeviceTypes(ComponentRegistry& r);
void RegisterPersistenceTypes(ComponentRegistry& r);
void RegisterMenuTypes(ComponentRegistry& r);

void RegisterGameTypes(ComponentRegistry& registry) {
    RegisterLevelTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterBoardTypes(registry);
    RegisterDeviceTypes(registry);
    RegisterPersistenceTypes(registry);
    RegisterMenuTypes(registry);
}

}  // namespace tumble
