/*
 * Draws the main camera's view into the window, or a given camera's view into an image. Render is
 * the frame's entry: it draws straight into the window or into an off-screen target that Present
 * copies over, then has the painter draw on top. Both Render and RenderToImage go through
 * DrawScene, which collects the drawable meshes once and uses that list for the near plane, the
 * shadow map, the opaque and blended passes and the glyphs. Init has to succeed first, as it
 * builds the shader programs and the empty vertex array; quality_ sets target size, samples and
 * shadows.
 */
#include "platform/window/gl_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprites.h"
#include "platform/scene/game_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace tumble {

namespace {

// Nothing but the sky to draw (the level select): a smooth gradient gains
// nothing from a smaller target, a blit or the edge smoothing, and in a
// software driver those copies between buffers are most of such a frame.
bool OnlySky(Engine& engine) {
    // These are the tests CollectDraws makes before it looks up the mesh. A renderer whose mesh
    // cannot be had still counts as something to draw here.
    for (MeshRenderer* r : engine.FindComponents<MeshRenderer>())
        if (r->enabled && !r->gameObject().isMarkedForDestroy() && r->material.color.a > 0.0f) return false;
    return true;
}

// The sun: the direction its light travels (down, to the right and away
// from a camera at the default yaw, so shadows fall where the player sees
// them), and the light it brings.
const Vec3 kSunTravel = glm::normalize(Vec3(0.38f, -1.0f, 0.52f));
const Vec3 kSunColour{0.56f, 0.54f, 0.5f};
const Vec3 kSkyAmbient{0.56f, 0.58f, 0.64f};
const Vec3 kGroundAmbient{0.36f, 0.34f, 0.33f};

// The untransformed position and normal are passed on as well, because the fragment shader
// measures the bevel in the mesh's own units.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vLocal;
out vec3 vLocalNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Lit averages the shadow comparisons, and a point outside the light's map counts as fully lit.
// The bevel leaves out the axis a face points along: on the top of a box the y distance is 0
// everywhere and would put the whole face in the band, so e is the lesser of the x and z
// distances. In the middle of the band black rises to 0.14 * 0.7, about 0.1.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform vec4 uColour;
uniform vec3 uBoundsMin;
uniform vec3 uBoundsMax;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadowTaps;
uniform float uShadowSpread;
uniform int uEdges;
uniform vec3 uSunTravel;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 fragColour;

const vec2 kDisk[12] = vec2[12](
    vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
    vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

float Lit(vec3 n, float facing) {
    if (uShadowTaps == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Less bias on faces turned to the sun, more on grazing ones.
    float bias = mix(0.0035, 0.0008, facing);
    float sum = 0.0;
    for (int i = 0; i < 12; ++i) {
        if (i >= uShadowTaps) break;
        sum += texture(uShadowMap, vec3(p.xy + kDisk[i] * uShadowSpread, p.z - bias));
    }
    return sum / float(uShadowTaps);
}

void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColour * texture(uTexture, vUv);
    float facing = max(dot(n, -uSunTravel), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float sun = facing > 0.0 ? facing * Lit(n, facing) : 0.0;
    vec3 colour = base.rgb * (ambient + uSunColour * sun);
    if (uEdges == 1) {
        // A thin bevel along the edges of every face, so that tiles read as
        // tiles and a black cube still shows its shape.
        // Distance, in the mesh's own units, to the edge of its bounding
        // box along the face's own directions.
        vec3 d = min(vLocal - uBoundsMin, uBoundsMax - vLocal);
        vec3 an = abs(normalize(vLocalNormal));
        float e = 1000.0;
        if (an.x < 0.5) e = min(e, d.x);
        if (an.y < 0.5) e = min(e, d.y);
        if (an.z < 0.5) e = min(e, d.z);
        float aa = fwidth(e);
        float band = 1.0 - smoothstep(0.03 - aa, 0.03 + aa, e);
        colour = mix(colour, colour * 0.78 + 0.14, band * 0.7);
    }
    fragColour = vec4(colour, base.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// The colour goes nowhere: the shadow framebuffer has a depth attachment only.
const char* kShadowFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// One triangle over the whole target; the colour runs from the bottom to the top.
const char* kSkyVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The noise term n lies within half a unit either side of 0, so with uNoise at 1 a channel moves
// by at most half of one 8-bit step. RenderToImage has it drawn with uNoise at 0.
const char* kSkyFragment = R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uNoise;
out vec4 fragColour;
void main() {
    float t = clamp(vHeight, 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    // A little noise hides the bands of an 8-bit gradient.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    fragColour = vec4(mix(uBottom, uTop, t) + uNoise * n / 255.0, 1.0);
}
)";

}  // namespace

// Starts with the values of level 0; Init puts those of level_ in their place once the driver's
// sample limit is known.
GlRenderer::GlRenderer() : quality_{0.75f, 1, 0, 0, 0, false} {}

// These calls need the GL context the objects were made in to be current still.
GlRenderer::~GlRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

bool GlRenderer::Init(const std::string& contentDir, const std::string& dataDir, std::string& error) {
    if (!meshProgram_.Build("mesh", kMeshVertex, kMeshFragment, error)) return false;
    if (!shadowProgram_.Build("shadow", kShadowVertex, kShadowFragment, error)) return false;
    if (!skyProgram_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
    if (!edges_.Init(error)) return false;
    if (!painter_.Init(contentDir, error)) return false;
    if (!glyphs_.Init(error)) return false;
    textures_.SetFolders(contentDir, dataDir);
    glGenVertexArrays(1, &emptyVao_);
    // Asked before SetQualityLevel, which caps the sample count by it. A driver that reports 0
    // counts as 1, the value for no multisampling.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    maxSamples_ = std::max(maxSamples_, 1);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) glRenderer_ = name;
    SetQualityLevel(level_);
    return true;
}

void GlRenderer::SetQualityLevel(int level) {
    level_ = std::clamp(level, 0, 2);
    // In order: resolution scale, samples, shadow map size, shadow taps, shadow radius in texels,
    // edge smoothing. The 12 taps of the last row are as many as the shader's kDisk holds, so a
    // higher number there would also need a longer table and loop.
    static constexpr Quality kLevels[3] = {
        {0.75f, 1, 0, 0, 0.0f, false},
        // Smoothing rather than multisampling: the same clean edges for a
        // fraction of the memory (no off-screen buffers at all).
        {1.0f, 1, 1024, 6, 1.6f, true},
        {1.0f, 4, 2048, 12, 2.6f, false},
    };
    quality_ = kLevels[level_];
    // With a limit of 1 the top level drops from 4 samples to 1 and turns smoothing on instead;
    // with a limit of 2 it keeps 2 samples and smoothing stays off.
    if (quality_.samples > maxSamples_) {
        quality_.samples = maxSamples_;
        quality_.smoothEdges = quality_.samples <= 1;
    }
}

// Each Draw holds bare pointers to its renderer and cached mesh, so the list is built anew for
// each DrawScene and not kept. Fully transparent renderers are left out, and so do not affect the
// near plane or the shadow bounds either.
std::vector<GlRenderer::Draw> GlRenderer::CollectDraws(Engine& engine, const Mat4& view) {
    std::vector<Draw> out;
    for (MeshRenderer* r : engine.FindComponents<MeshRenderer>()) {
        if (!r->enabled || r->gameObject().isMarkedForDestroy()) continue;
        if (r->material.color.a <= 0.0f) continue;
        const GpuMesh* g = meshes_.Get(r->mesh());
        if (!g) continue;
        Draw d{};
        d.renderer = r;
        d.mesh = g;
        d.model = r->transform().localToWorld();
        Vec3 lo(1e30f), hi(-1e30f);
        // A rotated box is no longer aligned to the axes, so its eight corners are transformed and
        // boxed again. The bits of i choose the corner: 5 takes the maximum x, minimum y and
        // maximum z.
        for (int i = 0; i < 8; ++i) {
            Vec3 c((i & 1) ? g->boundsMax.x : g->boundsMin.x, (i & 2) ? g->boundsMax.y : g->boundsMin.y,
                   (i & 4) ? g->boundsMax.z : g->boundsMin.z);
            Vec3 w = Vec3(d.model * glm::vec4(c, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        d.boundsMin = lo;
        d.boundsMax = hi;
        // View-space z of the box's centre. The projection is left-handed, so a larger value is
        // farther away, which the sorting of blended draws relies on.
        d.depth = (view * glm::vec4((lo + hi) * 0.5f, 1)).z;
        d.blended = r->material.color.a < 0.999f;
        // A negative determinant, as from a scale of (-1, 1, 1), reverses the winding of the
        // triangles. The passes then swap the front face, or culling would remove the outside and
        // show the inside.
        d.mirrored = glm::determinant(glm::mat3(d.model)) < 0;
        out.push_back(d);
    }
    return out;
}

Mat4 GlRenderer::Projection(const Camera& camera, const std::vector<Draw>& draws, float aspect) {
    // Depth precision (16 bits off-screen) depends on the near plane: move
    // it up to just short of the nearest thing drawn. Nothing drawn is cut.
    Vec3 eye = camera.transform().position();
    float nearest = camera.farClip;
    for (const Draw& d : draws) {
        // The point of the box closest to the eye. It is the eye itself when the box contains it,
        // which gives distance 0 and brings the near plane back to the camera's own nearClip.
        Vec3 closest = glm::clamp(eye, d.boundsMin, d.boundsMax);
        nearest = std::min(nearest, glm::length(closest - eye));
    }
    // A nearest box 10 units away puts the plane at 8 if the limits allow. With nothing drawn,
    // nearest is still farClip and the plane stops at half of that, or at nearClip if that is
    // larger.
    float nearClip = std::clamp(nearest * 0.8f, camera.nearClip, std::max(camera.nearClip, camera.farClip * 0.5f));
    return glm::perspectiveLH_NO(camera.fieldOfView * kDegToRad, aspect > 0 ? aspect : 1.0f, nearClip, camera.farClip);
}

Mat4 GlRenderer::LightMatrix(const std::vector<Draw>& draws, const Camera& camera, int mapSize) const {
    // Shadows cover what is drawn near the point the camera looks at.
    const Transform& t = camera.transform();
    Vec3 eye = t.position(), fwd = t.forward();
    // Distance along the view ray to the plane y = 0: from a height of 10 with fwd.y at -0.5 it is
    // 20. A level or upward view has no useful crossing, so 10 is used, and the clamp keeps
    // near-level views from reaching too far.
    float reach = fwd.y < -0.05f ? std::clamp(eye.y / -fwd.y, 1.0f, 40.0f) : 10.0f;
    Vec3 focus = eye + fwd * reach;
    const float kHalf = 22.0f;
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Draw& d : draws) {
        // Only the part of a box inside the 44-unit cube around the focus counts, so one large or
        // distant mesh does not stretch the map and coarsen the shadows. A box wholly outside the
        // cube is skipped.
        Vec3 a = glm::max(d.boundsMin, focus - kHalf), b = glm::min(d.boundsMax, focus + kHalf);
        if (a.x > b.x || a.y > b.y || a.z > b.z) continue;
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    // No box reached the cube, so lo and hi still hold their starting values; a small box around
    // the focus keeps the matrix finite.
    if (lo.x > hi.x) {
        lo = focus - 1.0f;
        hi = focus + 1.0f;
    }
    Vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal is the radius of a sphere around the box, which fits the square map
    // whichever way the light points.
    float radius = std::max(glm::length(hi - lo) * 0.5f, 1.0f);
    // The light's eye stands two radii before the centre, so the sphere lies between one and three
    // radii away, inside the projection's depth range of 0.05 to four radii.
    Mat4 view = glm::lookAtLH(centre - kSunTravel * radius * 2.0f, centre, Vec3(0, 1, 0));
    // Whole shadow-map texels from one frame to the next, so edges do not crawl.
    float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
    glm::vec4 c = view * glm::vec4(centre, 1);
    Vec2 snapped(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel);
    Mat4 proj = glm::orthoLH_NO(snapped.x - radius, snapped.x + radius, snapped.y - radius, snapped.y + radius,
                                0.05f, radius * 4.0f);
    return proj * view;
}

void GlRenderer::ShadowPass(const std::vector<Draw>& draws, const Mat4& lightViewProj, int size) {
    // Storage and framebuffer are set up only when the size changes; otherwise the pass just
    // clears the map and draws into it again.
    if (shadowTextureSize_ != size) {
        if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        // 16 bits: the light's depth range is a few dozen units, and the
        // comparison's bias is some fifty steps of it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Compare mode makes a lookup return the result of the depth test, as sampler2DShadow
        // requires, instead of the stored depth. The linear filter above then softens the results
        // between neighbouring texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        GLenum none = GL_NONE;
        // There is no colour attachment, so colour drawing and reading are switched off for this
        // framebuffer.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowTextureSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that a surface does not shadow
    // itself; it works together with the bias in the mesh shader.
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram_.Use();
    shadowProgram_.Set("uLightViewProj", lightViewProj);
    for (const Draw& d : draws) {
        // The map holds depth alone, so a shadow is either full or absent: a mesh fading out loses
        // it at once when its alpha falls below 0.5.
        if (!d.renderer->castShadows || d.renderer->material.color.a < 0.5f) continue;
        glFrontFace(d.mirrored ? GL_CW : GL_CCW);
        shadowProgram_.Set("uModel", d.model);
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// Draws the entries whose blended flag matches, in list order. DrawScene must already have put
// meshProgram_ in use and set its per-scene uniforms; only the per-mesh ones are set here.
void GlRenderer::DrawMeshes(const std::vector<Draw>& draws, bool blended) {
    GLuint bound = 0;
    for (const Draw& d : draws) {
        if (d.blended != blended) continue;
        const Material& m = d.renderer->material;
        // An empty texture name, or one that cannot be had, falls back to the white texture, and
        // such meshes also get the bevelled edges below.
        GLuint tex = textures_.white();
        if (!m.texture.empty())
            if (const GlTexture* t = textures_.Get(m.texture)) tex = t->id;
        if (tex != bound) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex);
            bound = tex;
        }
        glFrontFace(d.mirrored ? GL_CW : GL_CCW);
        meshProgram_.Set("uEdges", tex == textures_.white() ? 1 : 0);
        meshProgram_.Set("uBoundsMin", d.mesh->boundsMin);
        meshProgram_.Set("uBoundsMax", d.mesh->boundsMax);
        meshProgram_.Set("uModel", d.model);
        // The inverse transpose keeps normals perpendicular to their faces under uneven scaling: a
        // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1).
        meshProgram_.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(d.model))));
        meshProgram_.Set("uColour", glm::vec4(m.color.r, m.color.g, m.color.b, m.color.a));
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Shadows are drawn first because that pass switches framebuffer and viewport. The sky, opaque
// meshes, blended meshes and glyphs then follow into the given framebuffer, and depth test and
// culling are off at the end.
void GlRenderer::DrawScene(Engine& engine, Camera& camera, GLuint framebuffer, int w, int h) {
    Mat4 view = camera.View();
    std::vector<Draw> draws = CollectDraws(engine, view);
    Mat4 proj = Projection(camera, draws, static_cast<float>(w) / static_cast<float>(h));

    bool shadows = quality_.shadowTaps > 0 && quality_.shadowSize > 0;
    Mat4 lightViewProj(1.0f);
    if (shadows) {
        lightViewProj = LightMatrix(draws, camera, quality_.shadowSize);
        ShadowPass(draws, lightViewProj, quality_.shadowSize);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    // glClear leaves the depth buffer alone while depth writes are masked, so the mask is set
    // before the clear.
    glDepthMask(GL_TRUE);
    glClearColor(camera.skyBottom.r, camera.skyBottom.g, camera.skyBottom.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // With the depth test off the sky writes no depth either, so the buffer keeps its cleared
    // value and meshes are drawn over the sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_.Use();
    skyProgram_.Set("uTop", Vec3(camera.skyTop.r, camera.skyTop.g, camera.skyTop.b));
    skyProgram_.Set("uBottom", Vec3(camera.skyBottom.r, camera.skyBottom.g, camera.skyBottom.b));
    skyProgram_.Set("uNoise", skyNoise_ ? 1.0f : 0.0f);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    meshProgram_.Use();
    meshProgram_.Set("uViewProj", proj * view);
    meshProgram_.Set("uLightViewProj", lightViewProj);
    meshProgram_.Set("uTexture", 0);
    meshProgram_.Set("uShadowMap", 1);
    meshProgram_.Set("uShadowTaps", shadows ? quality_.shadowTaps : 0);
    // Converts the radius from texels to map coordinates: 1.6 / 1024 is about 0.0016.
    meshProgram_.Set("uShadowSpread", shadows ? quality_.shadowRadius / static_cast<float>(quality_.shadowSize) : 0.0f);
    meshProgram_.Set("uSunTravel", kSunTravel);
    meshProgram_.Set("uSunColour", kSunColour);
    meshProgram_.Set("uSkyAmbient", kSkyAmbient);
    meshProgram_.Set("uGroundAmbient", kGroundAmbient);
    glActiveTexture(GL_TEXTURE1);
    if (!shadowTexture_) {
        // The sampler needs a depth texture bound even when unused.
        ShadowPass({}, lightViewProj, 1);
        // ShadowPass has switched framebuffer, viewport and program, so they are set back before
        // the meshes are drawn.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, w, h);
        meshProgram_.Use();
        glActiveTexture(GL_TEXTURE1);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);

    DrawMeshes(draws, false);

    // Blended ones last, farthest first, without writing depth.
    std::vector<Draw> blended;
    for (const Draw& d : draws)
        if (d.blended) blended.push_back(d);
    if (!blended.empty()) {
        // The stable sort keeps list order at equal depth, so that such meshes do not swap places
        // between frames.
        std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: 0.4 over 1 gives 0.4 +
        // 1 * 0.6 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawMeshes(blended, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    std::vector<GlyphDecals::Item> glyphs;
    // A negative glyph means none. Each item carries both the mesh's own bounds and the world
    // ones, and the material's alpha.
    for (const Draw& d : draws)
        if (d.renderer->glyph >= 0)
            glyphs.push_back({d.renderer->glyph, d.model, d.mesh->boundsMin, d.mesh->boundsMax, d.boundsMin, d.boundsMax,
                              d.renderer->material.color.a});
    glyphs_.Draw(glyphs, proj * view, camera.transform().forward(), emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// Copies the off-screen picture to the window, stretching it with linear filtering if the sizes
// differ, and leaves the window's framebuffer bound. Only colour is copied.
void GlRenderer::Present(RenderTarget& scene, int width, int height) {
    GLuint source = scene.framebuffer();
    bool scaled = scene.width() != width || scene.height() != height;
#ifdef __EMSCRIPTEN__
    // WebGL resolves a multisampled buffer only into one of the same format,
    // and the canvas's own buffer has no alpha: resolve off-screen first.
    constexpr bool kResolveFirst = true;
#else
    constexpr bool kResolveFirst = false;
#endif
    if (scene.samples() > 1 && (scaled || kResolveFirst)) {
        // Multisampled buffers resolve only at their own size.
        resolveTarget_.Resize(scene.width(), scene.height(), 1, GL_NONE);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_.framebuffer());
        glBlitFramebuffer(0, 0, scene.width(), scene.height(), 0, 0, scene.width(), scene.height(), GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = resolveTarget_.framebuffer();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, scene.width(), scene.height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Median and p99 are read from a sorted copy of the recent frame times: with 240 of them, from
// places 120 and 237. The rate shown comes from the median, so a single slow frame hardly moves
// it.
std::string GlRenderer::FrameTimeText(Engine& engine) const {
    std::vector<float> sorted(frameMs_.begin(), frameMs_.end());
    std::sort(sorted.begin(), sorted.end());
    float last = frameMs_.empty() ? 0.0f : frameMs_.back();
    float median = sorted.empty() ? 0.0f : sorted[sorted.size() / 2];
    float p99 = sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    char buf[256];
    std::snprintf(buf, sizeof buf, "frame %.1f ms (%.0f fps)\nmedian %.1f ms, p99 %.1f ms\nquality %d, %d x %d\n%s", last,
                  median > 0 ? 1000.0f / median : 0.0f, median, p99, level_, engine.screenWidth, engine.screenHeight,
                  glRenderer_.c_str());
    return buf;
}

void GlRenderer::Render(Engine& engine) {
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from. The counter is already raised below this
    // line, so it reads 1 during the first frame.
    if (frames_++ > 0) {
        frameMs_.push_back(std::chrono::duration<float, std::milli>(now - lastFrame_).count());
        if (frameMs_.size() > 240) frameMs_.pop_front();
    }
    lastFrame_ = now;
    if (engine.input.GetKeyDown(Key::F3)) showFrameTimes = !showFrameTimes;
    // The texture cache is told of a new scene before this frame asks it for textures.
    if (engine.activeScene() != lastScene_) {
        textures_.NewScene();
        lastScene_ = engine.activeScene();
    }
    if (frames_ % 120 == 0) meshes_.Collect();
    textures_.BeginFrame();

    const int width = std::max(engine.screenWidth, 1), height = std::max(engine.screenHeight, 1);
    Camera* camera = engine.MainCamera();
    bool drawn = false;
    if (camera) {
        // At level 0 a 1280 x 720 window is drawn at 960 x 540; the lower limit of 1 keeps a tiny
        // window from giving an empty target.
        int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * quality_.resolutionScale)));
        int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * quality_.resolutionScale)));
        // The first frame goes straight into the window whatever the
        // quality: a software driver sets up its first copy between buffers
        // (a blit, the smoothing's copy) for tens of milliseconds, and the
        // window need not wait for that. The next frame has it all.
        const bool first = frames_ == 1;
        const bool skyOnly = OnlySky(engine);
        if (first || skyOnly || (quality_.samples <= 1 && sw == width && sh == height)) {
            // Nothing to resolve or scale: straight into the window, no copy.
            sceneTarget_.Release();
            resolveTarget_.Release();
            DrawScene(engine, *camera, 0, width, height);
            if (quality_.smoothEdges && !first && !skyOnly) edges_.Apply(width, height, emptyVao_);
            drawn = true;
        } else if (sceneTarget_.Resize(sw, sh, quality_.samples, GL_DEPTH_COMPONENT16) ||
                   sceneTarget_.Resize(sw, sh, 1, GL_DEPTH_COMPONENT16)) {
            edges_.Release();
            DrawScene(engine, *camera, sceneTarget_.framebuffer(), sw, sh);
            Present(sceneTarget_, width, height);
            drawn = true;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (!drawn) {
        glClearColor(0.16f, 0.17f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    painter_.Paint(engine, textures_, width, height, showFrameTimes ? FrameTimeText(engine) : std::string());
    // The engine's own sprites, one a frame once the first frame is out, so
    // that the screen that first shows them (stars, padlocks) need not make them.
    if (frames_ > 1 && spritesMade_ < std::size(kBuiltinSpriteNames)) textures_.Get(kBuiltinSpriteNames[spritesMade_++]);
}

// Draws the camera's view off-screen and returns it as rows from the top down, four bytes a pixel.
// A false result leaves rgba as it was, since it is assigned only at the end.
bool GlRenderer::RenderToImage(Engine& engine, Camera& camera, int width, int height, std::vector<uint8_t>& rgba) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
    // A picture to keep is multisampled where the window's view is smoothed
    // afterwards: the smoothing works on the window alone.
    int samples = quality_.smoothEdges ? std::min(4, maxSamples_) : quality_.samples;
    if (!imageTarget_.Resize(width, height, samples, GL_DEPTH_COMPONENT16) &&
        !imageTarget_.Resize(width, height, 1, GL_DEPTH_COMPONENT16))
        return false;
    // Pictures are kept as PNG files (level previews among them), and the
    // sky's noise would take most of their bytes: they are drawn without it.
    skyNoise_ = false;
    DrawScene(engine, camera, imageTarget_.framebuffer(), width, height);
    skyNoise_ = true;
    GLuint source = imageTarget_.framebuffer();
    if (imageTarget_.samples() > 1) {
        if (!imageResolve_.Resize(width, height, 1, GL_NONE)) return false;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, imageResolve_.framebuffer());
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = imageResolve_.framebuffer();
    }
    ImageRgba img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Pictures are taken now and then: their buffers are not kept between.
    imageTarget_.Release();
    imageResolve_.Release();
    glViewport(0, 0, std::max(engine.screenWidth, 1), std::max(engine.screenHeight, 1));
    // OpenGL returns the bottom row first, while images here start at the top.
    FlipRows(img);
    // Opaque meshes write their texture's alpha into the target unblended, so the picture is made
    // fully opaque here.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    rgba = std::move(img.pixels);
    return true;
}

// Reads the window's back buffer, so it belongs after Render and before the buffers are swapped: a
// swap leaves the back buffer's contents undefined.
bool GlRenderer::ReadScreen(int width, int height, ImageRgba& out) {
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__
    glReadBuffer(GL_BACK);
#endif
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    FlipRows(out);
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

}  // namespace tumble
