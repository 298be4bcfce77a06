#pragma once
// Sprites the engine draws itself when no texture of that name is shipped:
// "star", "padlock", "circle" and "arrow" (pointing right). White shapes
// on transparent pixels, so an image's colour tints them. 128 x 128,
// anti-aliased.

#include "platform/render/image.h"

#include <string>

namespace tumble {

// An empty image for a name that is not built in.
ImageRgba BuiltinSprite(const std::string& name);

// The names BuiltinSprite draws.
inline constexpr const char* kBuiltinSpriteNames[] = {"star", "padlock", "circle", "arrow"};

}  // namespace tumble
