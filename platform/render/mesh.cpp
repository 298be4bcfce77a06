#include "platform/render/mesh.h"

#include <cmath>
#include <map>

namespace tumble {

namespace {

void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // a b c d counter-clockwise seen from outside; uv (0,0) (1,0) (1,1) (0,1).
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 1)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Box from lo to hi, 24 vertices: faces +z, -z, +y, -y, +x, -x.
Mesh Box(const std::string& name, Vec3 lo, Vec3 hi) {
    Mesh m;
    m.name = name;
    Quad(m, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {0, 0, 1});
    Quad(m, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1});
    Quad(m, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0});
    Quad(m, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {0, -1, 0});
    Quad(m, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0});
    Quad(m, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {-1, 0, 0});
    return m;
}

// A prism lying along z: triangle in the xy plane (base on y = -0.5).
Mesh Prism() {
    Mesh m;
    m.name = "prism";
    Vec3 a{-0.5f, -0.5f, 0}, b{0.5f, -0.5f, 0}, c{0, 0.5f, 0};
    Vec3 dz{0, 0, 0.5f};
    Tri(m, b + dz, a + dz, c + dz, {0, 0, 1});
    Tri(m, a - dz, b - dz, c - dz, {0, 0, -1});
    Quad(m, a + dz, b + dz, b - dz, a - dz, {0, -1, 0});
    Vec3 nr = glm::normalize(Vec3(1, 0.5f, 0)), nl = glm::normalize(Vec3(-1, 0.5f, 0));
    Quad(m, b - dz, b + dz, c + dz, c - dz, nr);
    Quad(m, a + dz, a - dz, c - dz, c + dz, nl);
    return m;
}

void Append(Mesh& into, const Mesh& part) {
    uint32_t base = static_cast<uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
    into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
    into.uv.insert(into.uv.end(), part.uv.begin(), part.uv.end());
    for (uint32_t i : part.indices) into.indices.push_back(base + i);
}

// The twelve edges of the unit cube as square bars: a cage, hollow, so it
// never reads as a solid block.
Mesh Frame(const std::string& name, float t) {
    Mesh m;
    m.name = name;
    const float h = 0.5f;
    for (float a : {-1.0f, 1.0f})
        for (float b : {-1.0f, 1.0f}) {
            Vec3 ca{-h, a * (h - t / 2), b * (h - t / 2)}, half{0, t / 2, t / 2};
            Append(m, Box("", ca - half, Vec3(h, ca.y, ca.z) + half));
            Vec3 cb{a * (h - t / 2), -h, b * (h - t / 2)};
            Append(m, Box("", Vec3(cb.x - t / 2, -h, cb.z - t / 2), Vec3(cb.x + t / 2, h, cb.z + t / 2)));
            Vec3 cc{a * (h - t / 2), b * (h - t / 2), -h};
            Append(m, Box("", Vec3(cc.x - t / 2, cc.y - t / 2, -h), Vec3(cc.x + t / 2, cc.y + t / 2, h)));
        }
    return m;
}

// Four pointed pyramids on a thin base: a bed of spikes.
Mesh Spikes() {
    Mesh m;
    m.name = "spikes";
    Append(m, Box("", Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.4f, 0.5f)));
    for (float x : {-0.25f, 0.25f})
        for (float z : {-0.25f, 0.25f}) {
            Vec3 apex{x, 0.5f, z};
            Vec3 c[4] = {{x - 0.23f, -0.4f, z - 0.23f}, {x + 0.23f, -0.4f, z - 0.23f}, {x + 0.23f, -0.4f, z + 0.23f},
                         {x - 0.23f, -0.4f, z + 0.23f}};
            for (int i = 0; i < 4; ++i) {
                Vec3 a = c[i], b = c[(i + 1) % 4];
                Vec3 n = glm::normalize(glm::cross(apex - a, b - a));
                if (glm::dot(n, (a + b) * 0.5f - Vec3(x, -0.4f, z)) < 0) n = -n;
                // Wound as the other meshes are: the cross of the first two edges points inward.
                if (glm::dot(glm::cross(a - b, apex - b), n) < 0)
                    Tri(m, b, a, apex, n);
                else
                    Tri(m, a, b, apex, n);
            }
        }
    return m;
}

// A flat hoop in the xz plane: a torus of radius 0.36 around the y axis.
Mesh Ring() {
    Mesh m;
    m.name = "ring";
    const int around = 24, tube = 8;
    const float major = 0.36f, minor = 0.07f, pi2 = 6.2831853f;
    for (int i = 0; i <= around; ++i)
        for (int j = 0; j <= tube; ++j) {
            float u = pi2 * static_cast<float>(i) / around, v = pi2 * static_cast<float>(j) / tube;
            Vec3 centre{major * std::cos(u), 0, major * std::sin(u)};
            Vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            m.positions.push_back(centre + n * minor);
            m.normals.push_back(n);
            m.uv.push_back({static_cast<float>(i) / around, static_cast<float>(j) / tube});
        }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            uint32_t a = static_cast<uint32_t>(i * (tube + 1) + j), b = a + tube + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    return m;
}

Mesh QuadMesh() {
    Mesh m;
    m.name = "quad";
    Quad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

std::shared_ptr<const Mesh> BuiltinMesh(const std::string& name) {
    static const std::map<std::string, std::shared_ptr<const Mesh>> meshes = [] {
        std::map<std::string, std::shared_ptr<const Mesh>> m;
        m["cube"] = std::make_shared<Mesh>(Box("cube", Vec3(-0.5f), Vec3(0.5f)));
        // A floor tile: top face at +0.5 so a cube on the cell above rests on it.
        m["slab"] = std::make_shared<Mesh>(Box("slab", Vec3(-0.5f, 0.3f, -0.5f), Vec3(0.5f, 0.5f, 0.5f)));
        // The same slab for an object standing half a unit above its cell key
        // (the tile builder's coloured tiles): top face at 0.
        m["tile"] = std::make_shared<Mesh>(Box("tile", Vec3(-0.5f, -0.2f, -0.5f), Vec3(0.5f, 0.0f, 0.5f)));
        m["prism"] = std::make_shared<Mesh>(Prism());
        m["quad"] = std::make_shared<Mesh>(QuadMesh());
        m["frame"] = std::make_shared<Mesh>(Frame("frame", 0.13f));
        m["edges"] = std::make_shared<Mesh>(Frame("edges", 0.05f));
        m["spikes"] = std::make_shared<Mesh>(Spikes());
        m["ring"] = std::make_shared<Mesh>(Ring());
        return m;
    }();
    auto it = meshes.find(name);
    return it == meshes.end() ? nullptr : it->second;
}

}  // namespace tumble
