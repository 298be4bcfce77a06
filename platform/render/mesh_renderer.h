#pragma once
// Draws a mesh with the object's world transform and this renderer's own
// material colour (alpha below 1 blends, for fading blocks). Each renderer
// owns its material: colouring one never colours another made from the
// same template.

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

#include <memory>
#include <string>
#include <string_view>

namespace tumble {

struct Material {
    Rgba color{1, 1, 1, 1};
    std::string texture;  // packaged texture path, empty for none

    // The named colour property of the rules' materials: "_Color" is the main colour.
    void SetColor(std::string_view property, Rgba c) {
        if (property == "_Color") color = c;
    }
};

class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    std::string meshName = "cube";
    Material material;
    bool castShadows = true;
    // A high-contrast symbol on the mesh's top, upright for the camera:
    // 0 dot, 1 cross, 2 triangle, 3 square, 4 ring; anything else none.
    int glyph = -1;

    // The mesh drawn: the shared built-in one until the game changes it.
    std::shared_ptr<const Mesh> mesh() const;
    // A private copy of the mesh that the caller may change (bump version).
    Mesh& MutableMesh();

private:
    mutable std::shared_ptr<const Mesh> shared_;
    std::shared_ptr<Mesh> own_;
};

}  // namespace tumble
