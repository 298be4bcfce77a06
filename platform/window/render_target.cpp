/*
 * Resize compares the request with the stored size, sample count and depth format, and on a
 * difference frees the old buffers and builds new ones. The stored values are written only after
 * the driver accepts the framebuffer, so a refused request leaves the target empty and the next
 * call tries again.
 */
#include "platform/window/render_target.h"

namespace tumble {

namespace {

// Binds `buffer` and gives it storage, multisampled when asked for more than one sample.
void Store(GLuint buffer, int samples, GLenum format, int width, int height) {
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

}  // namespace

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second call harmless and force the next Resize to rebuild.
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
}

bool RenderTarget::Resize(int width, int height, int samples, GLenum depthFormat) {
    // An empty size is refused before anything is released, so the old buffers survive it.
    if (width <= 0 || height <= 0) return false;
    if (fbo_ && width == width_ && height == height_ && samples == samples_ && depthFormat == depthFormat_) return true;
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    if (depthFormat != GL_NONE) glGenRenderbuffers(1, &depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Store(colour_, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (depth_) {
        Store(depth_, samples, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A rebuild ends with framebuffer 0 bound, while the early return leaves the binding alone, so
    // bind the target before drawing into it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    depthFormat_ = depthFormat;
    return true;
}

}  // namespace tumble
