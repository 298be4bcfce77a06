#include "platform/window/edge_smoothing.h"

namespace tumble {

namespace {

const char* kVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The four diagonal neighbours give the edge's direction; two taps along
// it, and two more further out where those stay inside the neighbourhood's
// range of brightness. Pixels off an edge are left as the window has them.
const char* kFragment = R"(
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColour;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(uPicture, uv).rgb; }

void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 centre = At(uv);
    float m = Luma(centre);
    float nw = Luma(At(uv + vec2(-1.0, -1.0) * uTexel));
    float ne = Luma(At(uv + vec2(1.0, -1.0) * uTexel));
    float sw = Luma(At(uv + vec2(-1.0, 1.0) * uTexel));
    float se = Luma(At(uv + vec2(1.0, 1.0) * uTexel));
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    // Off the edges the window keeps its own pixel (the copy may hold
    // fewer bits of it).
    if (hi - lo < max(0.0312, hi * 0.125)) discard;
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 inner = 0.5 * (At(uv + dir * (1.0 / 3.0 - 0.5)) + At(uv + dir * (2.0 / 3.0 - 0.5)));
    vec3 outer = inner * 0.5 + 0.25 * (At(uv - dir * 0.5) + At(uv + dir * 0.5));
    float l = Luma(outer);
    fragColour = vec4(l < lo || l > hi ? inner : outer, 1.0);
}
)";

}  // namespace

EdgeSmoothing::~EdgeSmoothing() { Release(); }

bool EdgeSmoothing::Init(std::string& error) { return program_.Build("edge smoothing", kVertex, kFragment, error); }

void EdgeSmoothing::Release() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    width_ = height_ = 0;
}

void EdgeSmoothing::Apply(int width, int height, GLuint emptyVao) {
    if (width <= 0 || height <= 0 || !program_.id()) return;
    glActiveTexture(GL_TEXTURE0);
    if (!texture_ || width != width_ || height != height_) {
        Release();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // No alpha: the browser's canvas has none. Only pixels on an edge
        // are blended from the copy, and 5-6 bits a channel are plenty
        // there, at half the memory; WebGL copies only into the canvas's
        // own 8 bits.
#ifdef __EMSCRIPTEN__
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
#else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
#endif
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        width_ = width;
        height_ = height;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.Use();
    program_.Set("uPicture", 0);
    program_.Set("uTexel", Vec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace tumble
