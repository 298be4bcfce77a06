/*
 * Uploads a mesh on first request and returns the same GPU copy until the mesh's version or owner
 * changes. Entries are keyed by address but hold only a weak reference, so the cache does not keep
 * a mesh alive. Returned pointers stay good as the map grows, until Collect drops the entry or the
 * cache is destroyed.
 */
#include "platform/window/mesh_cache.h"

#include <vector>

namespace tumble {

MeshCache::~MeshCache() {
    for (auto& [_, g] : meshes_) Free(g);
}

void MeshCache::Free(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
    g = GpuMesh{};
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
    GpuMesh& g = meshes_[mesh.get()];
    // The same address may now hold another mesh: compare owners.
    if (g.source.lock() != mesh) {
        // Free resets the whole entry, source included, so it must come before the assignment. A
        // new entry passes through here too, its names still zero.
        Free(g);
        g.source = mesh;
    }
    // The vertex array is checked as well, since a new entry's version 0 could match a mesh that
    // is itself at version 0.
    if (g.vao && g.version == mesh->version) return &g;

    const size_t n = mesh->positions.size();
    std::vector<float> v;
    v.reserve(n * 8);
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = mesh->positions[i];
        Vec3 nm = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        Vec2 t = i < mesh->uv.size() ? mesh->uv[i] : Vec2(0);
        v.insert(v.end(), {p.x, p.y, p.z, nm.x, nm.y, nm.z, t.x, t.y});
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must already be bound; drawing then finds its
    // indices without binding the buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // Eight floats make a 32-byte stride, with the normal at byte 12 and the uv at byte 24.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    g.version = mesh->version;
    g.boundsMin = lo;
    g.boundsMax = hi;
    return &g;
}

void MeshCache::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tumble
