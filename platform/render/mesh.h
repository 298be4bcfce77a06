#pragma once
// Triangle meshes: positions, normals, texture coordinates and indices.
// The built-in shapes are made once and shared; a renderer that changes a
// mesh (the cube's atlas coordinates) gets its own copy first.

#include "platform/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tumble {

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices;
    // Bumped on every change so a GPU copy knows to reload.
    uint64_t version = 1;
};

// "cube": unit cube centred on the origin, 24 vertices (4 per face, faces in
// the order +z, -z, +y, -y, +x, -x... see mesh.cpp); "slab": a floor tile
// whose top face is at y = +0.5; "tile": that slab lowered so its top face
// is at y = 0; "prism": a triangular prism; "frame": the cube's twelve
// edges as bars; "edges": the same with thin bars; "spikes": four pyramids on a thin base; "ring": a flat hoop
// of radius 0.36 about the y axis; "quad": a unit
// square in the xy plane. Unknown names give null.
std::shared_ptr<const Mesh> BuiltinMesh(const std::string& name);

}  // namespace tumble
