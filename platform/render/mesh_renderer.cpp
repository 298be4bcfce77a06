/*
 * Chooses the mesh to draw: the private copy once MutableMesh has made one, otherwise the built-in
 * shape, looked up again when meshName changes.
 */
#include "platform/render/mesh_renderer.h"

namespace tumble {

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
    if (own_) return own_;
    if (!shared_ || shared_->name != meshName) shared_ = BuiltinMesh(meshName);
    return shared_;
}

Mesh& MeshRenderer::MutableMesh() {
    if (!own_) {
        auto base = mesh();
        own_ = base ? std::make_shared<Mesh>(*base) : std::make_shared<Mesh>();
    }
    return *own_;
}

}  // namespace tumble
