#pragma once
// An off-screen framebuffer: a colour buffer (8 bits per channel RGBA) and
// a depth buffer (none for a target that only receives copies),
// multisampled when samples > 1. Resize() keeps the buffers
// when nothing changed, so calling it every frame is cheap.

#include "platform/window/gl.h"

namespace tumble {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // depthFormat: GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24, or GL_NONE for
    // no depth buffer. False when the driver refuses the combination.
    bool Resize(int width, int height, int samples, GLenum depthFormat = GL_DEPTH_COMPONENT24);
    void Release();

    GLuint framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    GLenum depthFormat_ = 0;
};

}  // namespace tumble
