#pragma once
// Registers every behaviour of the game, with its fields, so scene and
// template files can name them.

namespace tumble {
class ComponentRegistry;
void RegisterGameTypes(ComponentRegistry& registry);
}  // namespace tumble

namespace tumble {
// Puts every static of the game back to its value at program start, as a
// fresh run would have it (tests, the solver and the soak run many levels
// in one process).
void ResetGameStatics();
}  // namespace tumble
