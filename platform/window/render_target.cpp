#include "platform/window/render_target.h"

namespace tumble {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = samples_ = 0;
}

bool RenderTarget::Resize(int width, int height, int samples, GLenum depthFormat) {
    if (width <= 0 || height <= 0) return false;
    if (fbo_ && width == width_ && height == height_ && samples == samples_ && depthFormat == depthFormat_) return true;
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    if (depthFormat != GL_NONE) glGenRenderbuffers(1, &depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (depth_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        if (samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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
