/*
 * Converts between angles and rotations, steps values toward a target, and rounds and hashes
 * positions. FromEuler multiplies three AngleAxis turns, while ToEuler reads the angles back from
 * matrix entries, so both depend on the same Ry*Rx*Rz order and must change together. The vector
 * roundings apply RoundHalfEven to each component.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tumble {

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len == 0.0f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat FromEuler(Vec3 d) {
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

static float Wrap360(double degrees) {
    double w = std::fmod(degrees, 360.0);
    if (w < 0) w += 360.0;
    float f = static_cast<float>(w);
    // A tiny negative angle wraps to 359.99997, and float rounding can make that 360.
    if (f >= 360.0f) f = 0.0f;
    return f;
}

Vec3 ToEuler(Quat q) {
    glm::dmat3 m = glm::mat3_cast(glm::dquat(q.w, q.x, q.y, q.z));
    // glm is column-major: m[col][row]. Row 1 of R = Ry*Rx*Rz is
    // (cx sz, cx cz, -sx); column 2 is (sy cx, -sx, cy cx).
    double sx = -m[2][1];
    // Rounding can leave sx just past 1 or -1, where asin gives NaN.
    sx = std::clamp(sx, -1.0, 1.0);
    double x = std::asin(sx);
    double y, z;
    if (std::abs(sx) < 0.9999999) {
        z = std::atan2(m[0][1], m[1][1]);
        y = std::atan2(m[2][0], m[2][2]);
    } else {
        // Near x = +-90 the cosine of x is almost 0, so the entries used above vanish and y and z
        // turn about one axis. Taking z as 0 leaves column 0 as (cy, 0, -sy), which still yields
        // y.
        z = 0.0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    constexpr double k = 180.0 / 3.14159265358979323846;
    return {Wrap360(x * k), Wrap360(y * k), Wrap360(z * k)};
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Quat Slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

int32_t RoundHalfEven(float value) {
    // Cells and heights are mostly whole already: those come back as they are.
    if (value > -1e9f && value < 1e9f) {
        const auto whole = static_cast<int32_t>(value);
        if (static_cast<float>(whole) == value) return whole;
    }
    // In float, 0.49999997 + 0.5 would round up to 1; double keeps the sum below 1.
    double x = value;
    double r;
    double frac = x - std::trunc(x);
    if (frac == 0.5 || frac == -0.5) {
        // lo is the lower neighbour: 2.5 gives 2, which is even and kept; 3.5 gives 3, so 4 is
        // taken; -2.5 gives -3, so -2.
        double lo = std::floor(x);
        r = (std::fmod(lo, 2.0) == 0.0) ? lo : lo + 1.0;
    } else if (x >= 0) {
        r = std::floor(x + 0.5);
    } else {
        r = std::ceil(x - 0.5);
    }
    // NaN fails the comparisons above and arrives here, giving cell 0. Infinities and large values
    // must be caught before the cast, which is undefined outside the int range.
    if (std::isnan(r)) return 0;
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

Vec3 RoundVec(Vec3 v) {
    return {static_cast<float>(RoundHalfEven(v.x)), static_cast<float>(RoundHalfEven(v.y)),
            static_cast<float>(RoundHalfEven(v.z))};
}

Vec3Int RoundVecInt(Vec3 v) { return {RoundHalfEven(v.x), RoundHalfEven(v.y), RoundHalfEven(v.z)}; }

size_t Vec3Hash::operator()(const Vec3& v) const noexcept {
    // -0 and +0 are the same cell, so hash them alike.
    auto h = [](float f) { return std::hash<float>{}(f == 0.0f ? 0.0f : f); };
    size_t s = h(v.x);
    s ^= h(v.y) + 0x9e3779b97f4a7c15ULL + (s << 6) + (s >> 2);
    s ^= h(v.z) + 0x9e3779b97f4a7c15ULL + (s << 6) + (s >> 2);
    return s;
}

}  // namespace tumble
