#include "platform/window/glyph_decals.h"

#include <algorithm>
#include <cmath>

namespace tumble {

namespace {

// Two triangles over the glyph's square; its own coordinates run a little
// past -1..1 so the rim fits.
const char* kGlyphVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uCentre;
uniform vec3 uAxisU;
uniform vec3 uAxisV;
out vec2 vQ;
const vec2 kCorners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                 vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
void main() {
    vec2 c = kCorners[gl_VertexID];
    vQ = c * 1.12;
    gl_Position = uViewProj * vec4(uCentre + uAxisU * c.x + uAxisV * c.y, 1.0);
}
)";

// Each shape is a signed distance (negative inside) in the glyph's units,
// so the rim and the smoothing are the same for all five.
const char* kGlyphFragment = R"(
in vec2 vQ;
uniform int uShape;
uniform float uAlpha;
out vec4 fragColour;

const float kRim = 0.14;
const vec3 kFill = vec3(0.98, 0.98, 0.96);
const vec3 kRimColour = vec3(0.06, 0.06, 0.08);

float Box(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

float Triangle(vec2 p, float r) {
    const float k = 1.7320508;
    p.x = abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0) p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
    p.x -= clamp(p.x, -2.0 * r, 0.0);
    return -length(p) * sign(p.y);
}

float Shape(vec2 p) {
    if (uShape == 0) return length(p) - 0.42;
    if (uShape == 1) {
        vec2 r = vec2(p.x + p.y, p.y - p.x) * 0.70710678;
        return min(Box(r, vec2(0.9, 0.16)), Box(r, vec2(0.16, 0.9)));
    }
    if (uShape == 2) return Triangle(p + vec2(0.0, 0.12), 0.85);
    if (uShape == 3) return Box(p, vec2(0.54)) - 0.08;
    return abs(length(p) - 0.62) - 0.17;
}

void main() {
    float d = Shape(vQ);
    float w = max(fwidth(d), 0.0001);
    float fill = 1.0 - smoothstep(-w, w, d);
    float cover = 1.0 - smoothstep(kRim - w, kRim + w, d);
    if (cover <= 0.001) discard;
    fragColour = vec4(mix(kRimColour, kFill, clamp(fill / cover, 0.0, 1.0)), cover * uAlpha);
}
)";

// The middle one of the mesh's three scaled sizes: the width of a cube or
// a flat pad, whichever way the object is turned.
float MiddleSize(const GlyphDecals::Item& item) {
    Vec3 size = item.meshMax - item.meshMin;
    float s[3] = {glm::length(Vec3(item.model[0])) * size.x, glm::length(Vec3(item.model[1])) * size.y,
                  glm::length(Vec3(item.model[2])) * size.z};
    std::sort(s, s + 3);
    return s[1];
}

}  // namespace

bool GlyphDecals::Init(std::string& error) { return program_.Build("glyph", kGlyphVertex, kGlyphFragment, error); }

void GlyphDecals::Draw(const std::vector<Item>& items, const Mat4& viewProj, Vec3 cameraForward, GLuint vao) {
    bool any = std::any_of(items.begin(), items.end(), [](const Item& i) { return i.glyph >= 0 && i.glyph < kShapes; });
    if (!any) return;
    // Up on the glyph is away from the viewer along the ground.
    Vec3 away(cameraForward.x, 0, cameraForward.z);
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : Vec3(0, 0, 1);
    Vec3 right(away.z, 0, -away.x);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    program_.Use();
    program_.Set("uViewProj", viewProj);
    glBindVertexArray(vao);
    for (const Item& item : items) {
        if (item.glyph < 0 || item.glyph >= kShapes || item.alpha <= 0) continue;
        float size = MiddleSize(item);
        if (!(size > 0)) continue;
        // Bullets are small: their glyphs stay big enough to read.
        float half = std::max(0.32f * size, 0.14f);
        Vec3 centre((item.worldMin.x + item.worldMax.x) * 0.5f, item.worldMax.y + std::max(0.004f, 0.01f * size),
                    (item.worldMin.z + item.worldMax.z) * 0.5f);
        program_.Set("uCentre", centre);
        program_.Set("uAxisU", right * half);
        program_.Set("uAxisV", away * half);
        program_.Set("uShape", item.glyph);
        program_.Set("uAlpha", std::min(item.alpha, 1.0f));
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace tumble
