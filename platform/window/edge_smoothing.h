#pragma once
// Smooths the stair-steps along the edges of a picture already drawn in the
// window, in place: a copy of the window's colour, then one pass over the
// whole window that blends each pixel on a high-contrast edge along the
// edge's direction (fast approximate anti-aliasing). Flat and low-contrast
// areas, the sky's gradient among them, come back unchanged. Costs one
// colour texture of the window's size, where multisampling costs several
// colour and depth buffers.
//
// Needs the renderer's current OpenGL 3.3 core (or WebGL 2) context.

#include "platform/window/shader_program.h"

#include <string>

namespace tumble {

class EdgeSmoothing {
public:
    EdgeSmoothing() = default;
    ~EdgeSmoothing();
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

    // The pass's shader; false with one line on failure.
    bool Init(std::string& error);
    // The window's picture (width x height pixels) smoothed; leaves the
    // window's framebuffer bound, depth test, blending and culling off.
    // `emptyVao`: a vertex array with no buffers, for the one triangle.
    void Apply(int width, int height, GLuint emptyVao);
    // Frees the copy until the next Apply.
    void Release();

private:
    ShaderProgram program_;
    GLuint texture_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace tumble
