#pragma once
// The renderers' glyphs (MeshRenderer::glyph): each a flat symbol lying
// just above the top of its mesh, turned so that its up points away from
// the camera (it reads upright on screen whatever the camera's turn), white
// with a dark rim so it shows on any colour. Its size follows the mesh's
// own scaled size (with a floor, for bullets), not its world box, so a
// rolling cube's glyph keeps its size. Drawn after the meshes, tested against their depth, faded with the
// renderer's alpha; shapes are drawn in the shader, no textures.
//
// Needs the GL context the renderer uses.

#include "platform/core/math.h"
#include "platform/window/shader_program.h"

#include <string>
#include <vector>

namespace tumble {

class GlyphDecals {
public:
    static constexpr int kShapes = 5;

    struct Item {
        int glyph = -1;         // outside 0..kShapes-1 draws nothing
        Mat4 model{1.0f};       // the mesh's local-to-world
        Vec3 meshMin{0}, meshMax{0};  // the mesh's own bounds
        Vec3 worldMin{0}, worldMax{0};
        float alpha = 1;
    };

    // False with one line on failure.
    bool Init(std::string& error);
    // Draws into the bound framebuffer; `vao` is any vertex array (the
    // corners come from the vertex index).
    void Draw(const std::vector<Item>& items, const Mat4& viewProj, Vec3 cameraForward, GLuint vao);

private:
    ShaderProgram program_;
};

}  // namespace tumble
