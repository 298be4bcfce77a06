#pragma once
// Screen-space quads for the interface pass, batched by texture. Positions
// are pixels from the bottom-left corner. Every quad is a rounded
// rectangle (radius 0: square corners) whose edge fades over `softness`
// pixels: 1 gives a crisp anti-aliased edge, more gives a soft shadow.
// Texture coordinates: uv0 is the top-left of the picture, uv1 the
// bottom-right (textures are uploaded with their top row first).

#include "platform/core/math.h"
#include "platform/ui/layout.h"
#include "platform/window/gl.h"
#include "platform/window/shader_program.h"

#include <string>
#include <vector>

namespace tumble {

enum class UiFill { Colour = 0, Texture = 1, Glyph = 2 };

class UiBatch {
public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    bool Init(std::string& error);
    // Sets up blending and the pixel projection for a target of this size.
    void Begin(int width, int height, GLuint whiteTexture);
    void Quad(const ScreenRect& r, Rgba colour, UiFill fill = UiFill::Colour, GLuint texture = 0, float radius = 0,
              float softness = 1, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    void Flush();
    void End();

private:
    ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint texture_ = 0, white_ = 0;
    int width_ = 1, height_ = 1;
    std::vector<float> vertices_;
};

}  // namespace tumble
