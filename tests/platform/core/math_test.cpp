/*
 * Pins the exact results of the rounding, rotation, angle and stepping helpers, including inputs
 * where a simpler formula would give another answer. Rounding is compared exactly, while rotations
 * are compared within a small tolerance because float sines and cosines leave residue. The cases
 * share no state, so they can run in any order.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace tumble {
namespace {

TEST(Rounding, HalvesGoToEvenAndTheRestToNearest) {
    // 0.49999997f is here because adding 0.5 to it in float gives 1.0, so flooring the sum would
    // return 1 and not 0. Values past the int range stick at its ends: 1e10f gives 2147483647.
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2},  {-0.5f, 0},       {-1.5f, -2}, {-2.5f, -2},
                 {2.4f, 2},   {-2.6f, -3}, {0.49999997f, 0}, {-0.49999997f, 0}, {3.5f, 4}, {0.0f, 0},
                 {0.99999994f, 1}, {-40.0f, -40}, {1e10f, 2147483647}, {-0.0f, 0}, {16777216.0f, 16777216},
                 {-1e10f, -2147483647 - 1}, {999999999.5f, 1000000000}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(RoundVec({0.5f, 1.5f, -2.5f}), Vec3(0, 2, -2));
    EXPECT_EQ(RoundVecInt({-0.5f, 3.5f, 4.25f}), Vec3Int(0, 4, 4));
}

TEST(Rotation, RightHandTurnsOnTheGameAxes) {
    auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(AngleAxis(90, {1, 0, 0}) * Vec3(0, 1, 0), {0, 0, 1}));
    EXPECT_TRUE(near(AngleAxis(90, {0, 1, 0}) * Vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(near(AngleAxis(90, {0, 0, 1}) * Vec3(0, 1, 0), {-1, 0, 0}));
}

TEST(Euler, ReadsBackInZeroTo360WithZXYOrder) {
    struct Case {
        Vec3 in, out;
    } cases[] = {{{0, 90, 0}, {0, 90, 0}},       {{0, -90, 0}, {0, 270, 0}},  {{0, 45, 90}, {0, 45, 90}},
                 {{30, 200, 10}, {30, 200, 10}}, {{-30, 0, 0}, {330, 0, 0}},  {{0, 0, 0}, {0, 0, 0}},
                 {{0, 360, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}}};
    for (const Case& c : cases) {
        Vec3 e = ToEuler(FromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // Angles are compared round the circle: 359.9999 against 0 differs by 0.0001. That
            // alone would accept -90 for 270, hence the range checks below.
            float d = std::fmod(std::abs(e[i] - c.out[i]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z;
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
    // z first, then x, then y: a prism on its side turned about the vertical.
    Quat q = FromEuler({0, 90, 90});
    // The right-hand factor acts first: z takes +y to -x, then y takes -x to +z.
    Quat manual = AngleAxis(90, {0, 1, 0}) * AngleAxis(90, {0, 0, 1});
    EXPECT_LT(glm::length(q * Vec3(0, 1, 0) - manual * Vec3(0, 1, 0)), 1e-5f);
}

TEST(MoveTowards, StopsAtTheTarget) {
    EXPECT_EQ(MoveTowards(Vec3(0), Vec3(1, 0, 0), 0.25f), Vec3(0.25f, 0, 0));
    // Only 0.1 is left and the step is 0.25, so the result must be the target itself, without
    // overshoot.
    EXPECT_EQ(MoveTowards(Vec3(0.9f, 0, 0), Vec3(1, 0, 0), 0.25f), Vec3(1, 0, 0));
    EXPECT_EQ(MoveTowards(3.0f, 1.0f, 5.0f), 1.0f);
}

TEST(CellKeys, NegativeZeroIsTheSameCell) {
    Vec3Hash h;
    // -0.0f equals 0.0f but has different bits, so a hash of the raw bits would separate equal
    // keys.
    EXPECT_EQ(h(Vec3(0.0f, -0.0f, 1)), h(Vec3(-0.0f, 0.0f, 1)));
}

}  // namespace
}  // namespace tumble
