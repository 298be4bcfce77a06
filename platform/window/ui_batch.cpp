/*
 * Collects quads as plain vertices and draws them in runs that share one texture. Init builds the
 * program and the vertex layout; each pass then goes Begin, Quad calls, End. Quad flushes first
 * when the texture changes, so quads are drawn in the order they were asked for. The fragment
 * shader cuts the rounded shape and its soft edge from values carried by the vertices.
 */
#include "platform/window/ui_batch.h"

#include <algorithm>

namespace tumble {

namespace {

// Must equal the sum of `sizes` in Init and the count that Quad's `push` writes: 2 + 2 + 4 + 2 + 4
// + 1 = 15.
constexpr int kFloatsPerVertex = 15;

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in float aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec4 vShape;
out float vFill;
void main() {
    vUv = aUv;
    vColour = aColour;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage is one half on the edge and changes over `soft` pixels: with soft 1 it is 1 at half a
// pixel inside and 0 at half a pixel outside. A glyph takes only the texture's red channel, as
// alpha.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec4 vShape;
in float vFill;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    // Signed distance to the rounded rectangle (negative inside).
    vec2 half_ = vShape.xy;
    float radius = vShape.z;
    float soft = max(vShape.w, 0.001);
    vec2 q = abs(vLocal) - half_ + radius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float cover = clamp(0.5 - d / soft, 0.0, 1.0);
    vec4 c = vColour;
    if (vFill > 1.5) {
        c.a *= texture(uTexture, vUv).r;
    } else if (vFill > 0.5) {
        c *= texture(uTexture, vUv);
    }
    c.a *= cover;
    if (c.a <= 0.0) discard;
    fragColour = c;
}
)";

}  // namespace

UiBatch::~UiBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiBatch::Init(std::string& error) {
    if (!program_.Build("interface", kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[] = {2, 2, 4, 2, 4, 1};
    size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);
    return true;
}

void UiBatch::Begin(int width, int height, GLuint whiteTexture) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    white_ = whiteTexture;
    texture_ = whiteTexture;
    vertices_.clear();
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is added with GL_ONE so that a half-clear quad over an opaque target leaves alpha 1;
    // source alpha there would give 0.5 * 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    program_.Set("uScreen", Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    program_.Set("uTexture", 0);
}

void UiBatch::Quad(const ScreenRect& r, Rgba c, UiFill fill, GLuint texture, float radius, float softness, Vec2 uv0,
                   Vec2 uv1) {
    if (r.width() <= 0 || r.height() <= 0 || c.a <= 0) return;
    GLuint tex = fill == UiFill::Colour || !texture ? white_ : texture;
    if (tex != texture_) {
        // Flush draws all queued vertices with `texture_`, so it must run before that changes.
        Flush();
        texture_ = tex;
    }
    // Grow the quad by the soft edge so the fade is not cut off.
    float grow = softness > 1 ? softness : 0.5f;
    Vec2 half = (r.max - r.min) * 0.5f;
    Vec2 centre = r.centre();
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Vec2 lo = r.min - grow, hi = r.max + grow;
    // uv follows the grown quad so the picture stays put.
    Vec2 du = (uv1 - uv0) / (r.max - r.min);
    // v runs down the picture while y runs up, so the bottom corner takes uv1.y. On a quad 100
    // pixels wide with u from 0 to 1 and grow 0.5, u runs from -0.005 to 1.005.
    Vec2 uvLo(uv0.x - grow * du.x, uv1.y + grow * du.y);   // bottom-left
    Vec2 uvHi(uv1.x + grow * du.x, uv0.y - grow * du.y);   // top-right
    auto push = [&](float x, float y, float u, float v) {
        vertices_.insert(vertices_.end(), {x, y, u, v, c.r, c.g, c.b, c.a, x - centre.x, y - centre.y, half.x, half.y,
                                           radius, softness, static_cast<float>(fill)});
    };
    push(lo.x, lo.y, uvLo.x, uvLo.y);
    push(hi.x, lo.y, uvHi.x, uvLo.y);
    push(hi.x, hi.y, uvHi.x, uvHi.y);
    push(lo.x, lo.y, uvLo.x, uvLo.y);
    push(hi.x, hi.y, uvHi.x, uvHi.y);
    push(lo.x, hi.y, uvLo.x, uvHi.y);
}

// Binds the texture and buffers again because uploads between Quad calls change the bound texture;
// blending and uScreen are still relied on as Begin set them.
void UiBatch::Flush() {
    if (vertices_.empty()) return;
    program_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
    glBindVertexArray(0);
    vertices_.clear();
}

void UiBatch::End() {
    Flush();
    // Depth testing and culling stay off; a later pass that needs them must turn them on.
    glDisable(GL_BLEND);
}

}  // namespace tumble
