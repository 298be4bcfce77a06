#pragma once
// Math types and the conventions every part of the game shares.
//
// Axes: +x right, +y up, +z forward; one cell is one unit. A positive angle
// about an axis is the right-hand rotation: +90 about +x takes +y to +z,
// +90 about +y takes +z to +x, +90 about +z takes +y to -x.
// Euler angles are degrees, applied z first, then x, then y (R = Ry*Rx*Rz),
// and are read back with each angle in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>

namespace tumble {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec3Int = glm::ivec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

inline constexpr float kDegToRad = 0.017453292f;

// Rotation of `degrees` about `axis` (need not be unit length; zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);

// R = Ry * Rx * Rz from degrees.
Quat FromEuler(Vec3 degrees);

// The inverse of FromEuler, each angle in [0, 360). At x = +-90 the z angle is 0.
Vec3 ToEuler(Quat q);

// Moves `current` toward `target` by at most `maxDelta`, never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);

// Spherical interpolation of rotations; t is clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);

float Distance(Vec3 a, Vec3 b);

// The one cell rounding of the game: widen to double; an exact half goes to
// the even neighbour; otherwise floor(x + 0.5) for x >= 0 and ceil(x - 0.5)
// below. Values outside the int range saturate.
int32_t RoundHalfEven(float value);
Vec3 RoundVec(Vec3 v);
Vec3Int RoundVecInt(Vec3 v);

// Component-wise equality hash for cell keys.
struct Vec3Hash {
    size_t operator()(const Vec3& v) const noexcept;
};

}  // namespace tumble
