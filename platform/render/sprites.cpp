/*
 * Draws the built-in sprites from geometry instead of files. BuiltinSprite picks a point-in-shape
 * test by name, and Rasterise samples it over a square image, storing the covered share of each
 * pixel as alpha.
 */
#include "platform/render/sprites.h"

#include "platform/core/math.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tumble {

namespace {

constexpr int kSize = 128;

// Even-odd rule: counts the edges crossed by a ray from p towards +x. The y test skips horizontal
// edges, which would divide by zero, and counts a vertex shared by two edges consistently.
bool InPolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Clamping gives the nearest point of the box shrunk by r, and p must lie within r of it, which
// rounds the corners. Needs r to be at most half of each side.
bool InRoundedBox(Vec2 p, Vec2 lo, Vec2 hi, float r) {
    Vec2 c = glm::clamp(p, lo + r, hi - r);
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && glm::length(p - c) <= r;
}

// Shapes are tested in unit coordinates, (0,0) bottom-left to (1,1) top-right.
ImageRgba Rasterise(const std::function<bool(Vec2)>& inside) {
    ImageRgba img;
    img.width = img.height = kSize;
    // Every pixel starts white and only alpha is replaced, so smooth scaling brings in no dark
    // fringe.
    img.pixels.assign(static_cast<size_t>(kSize * kSize * 4), 255);
    constexpr int kSub = 4;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid; y is flipped because row 0 is
                    // the top of the image.
                    Vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub) / kSize,
                           1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub) / kSize);
                    if (inside(p)) ++hits;
                }
            // 8 hits of 16 give 8 * 255 / 16 = 127.
            img.pixels[static_cast<size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(hits * 255 / (kSub * kSub));
        }
    return img;
}

}  // namespace

ImageRgba BuiltinSprite(const std::string& name) {
    if (name == "star") {
        std::vector<Vec2> poly;
        for (int i = 0; i < 10; ++i) {
            // Starts at 90 degrees so a point faces up; even corners are the tips, odd ones the
            // notches.
            float a = (90.0f + 36.0f * static_cast<float>(i)) * kDegToRad;
            float r = i % 2 == 0 ? 0.48f : 0.2f;
            poly.push_back(Vec2(0.5f + r * std::cos(a), 0.47f + r * std::sin(a)));
        }
        return Rasterise([poly](Vec2 p) { return InPolygon(poly, p); });
    }
    if (name == "circle") {
        return Rasterise([](Vec2 p) { return glm::length(p - Vec2(0.5f)) <= 0.48f; });
    }
    if (name == "padlock") {
        return Rasterise([](Vec2 p) {
            bool body = InRoundedBox(p, {0.18f, 0.06f}, {0.82f, 0.56f}, 0.08f);
            float d = glm::length(p - Vec2(0.5f, 0.58f));
            // The ring is cut at 0.5, below the body's top at 0.56, so the two overlap without a
            // gap.
            bool shackle = p.y >= 0.5f && d <= 0.25f && d >= 0.15f;
            bool keyhole = glm::length(p - Vec2(0.5f, 0.35f)) <= 0.06f ||
                           (std::abs(p.x - 0.5f) <= 0.025f && p.y >= 0.17f && p.y <= 0.35f);
            return (body && !keyhole) || shackle;
        });
    }
    if (name == "arrow") {
        std::vector<Vec2> poly = {{0.12f, 0.4f}, {0.55f, 0.4f}, {0.55f, 0.2f}, {0.9f, 0.5f},
                                  {0.55f, 0.8f}, {0.55f, 0.6f}, {0.12f, 0.6f}};
        return Rasterise([poly](Vec2 p) { return InPolygon(poly, p); });
    }
    return {};
}

}  // namespace tumble
