#include "platform/render/mesh.h"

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
        return m;
    }();
    auto it = meshes.find(name);
    return it == meshes.end() ? nullptr : it->second;
}

}  // namespace tumble
