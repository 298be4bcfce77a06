#pragma once
// GPU copies of meshes: one vertex array per mesh, reloaded when the mesh's
// version changes, dropped when the mesh itself is gone. Vertices are
// interleaved position, normal, uv at attribute locations 0, 1, 2.

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/window/gl.h"

#include <memory>
#include <unordered_map>

namespace tumble {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    std::weak_ptr<const Mesh> source;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Null for an empty mesh.
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
    // Frees copies of meshes that no longer exist; call once a frame.
    void Collect();

private:
    static void Free(GpuMesh& g);
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace tumble
