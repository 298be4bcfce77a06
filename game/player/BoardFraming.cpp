#include "game/player/BoardFraming.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace tumble {

namespace {

struct Axes {
    Vec3 right, up, forward;
    float tx, ty;  // tangents of the half fields of view, across and up
};

Axes AxesOf(const CameraLens& lens) {
    float ty = std::tan(std::clamp(lens.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    return {lens.rotation * Vec3(1, 0, 0), lens.rotation * Vec3(0, 1, 0), lens.rotation * Vec3(0, 0, 1),
            ty * (lens.aspect > 0 ? lens.aspect : 1.0f), ty};
}

// One screen axis of the fit. With a, c the point's coordinates along the
// screen axis and the view, a point at depth c - w lies inside [lo, hi] when
// lo*t*(c - w) <= a - s <= hi*t*(c - w). The largest w (nearest camera) for
// which some s satisfies every point, and that s centred.
struct AxisFit {
    float maxW;
    float lowPart, highPart;  // s must lie in [highPart + hi*t*w, lowPart + lo*t*w]
};

AxisFit FitAxis(const std::vector<Vec3>& pts, int axis, float lo, float hi, float t) {
    float lowPart = std::numeric_limits<float>::max();    // min over points of a - lo*t*c
    float highPart = -std::numeric_limits<float>::max();  // max over points of a - hi*t*c
    for (const Vec3& p : pts) {
        float a = axis == 0 ? p.x : p.y;
        lowPart = std::min(lowPart, a - lo * t * p.z);
        highPart = std::max(highPart, a - hi * t * p.z);
    }
    float span = std::max((hi - lo) * t, 1e-6f);
    return {(lowPart - highPart) / span, lowPart, highPart};
}

}  // namespace

Vec3 ProjectToDevice(Vec3 point, Vec3 eye, const CameraLens& lens) {
    Axes ax = AxesOf(lens);
    Vec3 d = point - eye;
    float z = glm::dot(d, ax.forward);
    if (z <= 1e-6f) return {0, 0, z};
    return {glm::dot(d, ax.right) / (z * ax.tx), glm::dot(d, ax.up) / (z * ax.ty), z};
}

Vec3 FitCameraPosition(const std::vector<Vec3>& points, const CameraLens& lens, const FramingBand& band) {
    Axes ax = AxesOf(lens);
    if (points.empty()) return -ax.forward;
    // The points in the camera's axes: x across, y up, z along the view.
    std::vector<Vec3> local;
    local.reserve(points.size());
    for (const Vec3& p : points) local.push_back({glm::dot(p, ax.right), glm::dot(p, ax.up), glm::dot(p, ax.forward)});
    AxisFit fx = FitAxis(local, 0, band.left, band.right, ax.tx);
    AxisFit fy = FitAxis(local, 1, band.bottom, band.top, ax.ty);
    float w = std::min(fx.maxW, fy.maxW);
    // Never closer than a little in front of the nearest point.
    float nearest = std::numeric_limits<float>::max();
    for (const Vec3& p : local) nearest = std::min(nearest, p.z);
    w = std::min(w, nearest - 0.5f);
    float u = 0.5f * ((fx.highPart + band.right * ax.tx * w) + (fx.lowPart + band.left * ax.tx * w));
    float v = 0.5f * ((fy.highPart + band.top * ax.ty * w) + (fy.lowPart + band.bottom * ax.ty * w));
    return u * ax.right + v * ax.up + w * ax.forward;
}

Vec3 CameraLookingAt(Vec3 focus, float depth, const CameraLens& lens, const FramingBand& band) {
    Axes ax = AxesOf(lens);
    Vec2 c = band.centre();
    Vec3 ray = ax.forward + ax.right * (c.x * ax.tx) + ax.up * (c.y * ax.ty);
    return focus - ray * depth;
}

std::vector<Vec3> BoardCorners(Engine& engine) {
    std::set<std::tuple<int, int, int>> seen;
    std::vector<Vec3> out;
    for (MeshRenderer* r : engine.FindComponents<MeshRenderer>()) {
        if (!r->enabled) continue;
        GameObject& o = r->gameObject();
        if (o.isMarkedForDestroy() || o.tag == "Bullet") continue;
        std::shared_ptr<const Mesh> mesh = r->mesh();
        if (!mesh || mesh->positions.empty() || mesh->name == "quad") continue;
        Vec3 lo = mesh->positions.front(), hi = lo;
        for (const Vec3& p : mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        Mat4 m = o.transform().localToWorld();
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
            Vec3 w = Vec3(m * glm::vec4(corner, 1));
            // Neighbouring tiles share corners: keep each once (to a hundredth of a cell).
            auto key = std::make_tuple(static_cast<int>(std::lround(w.x * 100)), static_cast<int>(std::lround(w.y * 100)),
                                       static_cast<int>(std::lround(w.z * 100)));
            if (seen.insert(key).second) out.push_back(w);
        }
    }
    return out;
}

}  // namespace tumble
