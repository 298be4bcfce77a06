#include "game/board/AtlasToCube.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

#include <array>
#include <vector>

namespace tumble {

namespace {
// Four vertices per face; the borders between atlas cells are these
// decimals as the atlas was painted, not exact thirds.
const std::array<Vec2, 24> kAtlasUv = {{
    {0, 0},         {0.333f, 0},     {0, 0.333f},     {0.333f, 0.333f},  // 0-3
    {0.334f, 0.333f}, {0.666f, 0.333f}, {1, 0},        {0.667f, 0},       // 4-7
    {0.334f, 0},    {0.666f, 0},     {1, 0.333f},     {0.667f, 0.333f},  // 8-11
    {0, 0.334f},    {0, 0.666f},     {0.333f, 0.666f}, {0.333f, 0.334f}, // 12-15
    {0.334f, 0.334f}, {0.334f, 0.666f}, {0.666f, 0.666f}, {0.666f, 0.334f}, // 16-19
    {0.667f, 0.334f}, {0.667f, 0.666f}, {1, 0.666f},   {1, 0.334f},       // 20-23
}};
}  // namespace

void AtlasToCube::Start() {
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    if (!renderer) return;
    Mesh& mesh = renderer->MutableMesh();

    std::vector<Vec2> uvs(mesh.positions.size(), Vec2(0, 0));
    for (size_t i = 0; i < kAtlasUv.size(); ++i) {
        if (i >= uvs.size()) return;
        uvs[i] = kAtlasUv[i];
    }
    mesh.uv = std::move(uvs);
    ++mesh.version;
}

}  // namespace tumble
