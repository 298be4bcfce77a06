#pragma once
// Registers every behaviour of the game, with its fields, so scene and
// template files can name them.

namespace tumble {
class ComponentRegistry;
void RegisterGameTypes(ComponentRegistry& registry);
}  // namespace tumble
