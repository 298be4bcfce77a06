#pragma once
// The OpenGL renderer. Each frame: the main camera's view of every shown
// MeshRenderer, lit by one directional light and a sky/ground ambient,
// with soft shadows from quality level 1 up, over a sky gradient from the
// camera's skyBottom (bottom of the picture) to skyTop (top); then the
// interface at the window's full resolution; then, after F3, a frame-time
// readout. Renderers whose colour has alpha below 1 are blended, farthest
// first, after the opaque ones; renderers' glyphs go on top of all of them.
//
// Quality levels (by index, clamped to 0..2):
//   0 low     3D at 75% resolution, no multisampling, no shadows
//   1 medium  full resolution, drawn straight into the window, edges
//             smoothed after (EdgeSmoothing), soft shadows (1024 map)
//   2 high    full resolution, 4x multisampling, softer shadows (2048 map)
// Where the GPU cannot multisample, high smooths edges as medium does.
//
// Needs a current OpenGL 3.3 core (or WebGL 2) context on the calling
// thread for its whole life.

#include "platform/render/image.h"
#include "platform/scene/engine.h"
#include "platform/window/edge_smoothing.h"
#include "platform/window/glyph_decals.h"
#include "platform/window/mesh_cache.h"
#include "platform/window/render_target.h"
#include "platform/window/shader_program.h"
#include "platform/window/texture_cache.h"
#include "platform/window/widget_painter.h"

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace tumble {

class Camera;
class MeshRenderer;

class GlRenderer : public RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;

    // Shaders, font and buffers; false with one line on failure.
    bool Init(const std::string& contentDir, const std::string& dataDir, std::string& error);

    void Render(Engine& engine) override;
    void SetQualityLevel(int level) override;
    // The camera's view alone (no interface) into an off-screen target of
    // width x height with a 16-bit depth buffer; rows from the top, opaque.
    bool RenderToImage(Engine& engine, Camera& camera, int width, int height, std::vector<uint8_t>& rgba) override;

    // The window's picture as the last Render left it (before the swap).
    bool ReadScreen(int width, int height, ImageRgba& out);

    // The interface's pictures, for a fetcher to be set on and a test to look at.
    TextureCache& textures() { return textures_; }

    bool showFrameTimes = false;

private:
    struct Quality {
        float resolutionScale;
        int samples;
        int shadowSize;
        int shadowTaps;
        float shadowRadius;  // in shadow-map texels
        bool smoothEdges;    // EdgeSmoothing after the 3D view, when it is drawn unscaled without multisampling
    };
    struct Draw {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        Vec3 boundsMin, boundsMax;  // world
        float depth;                // along the view, for blending order
        bool blended;
        bool mirrored;
    };

    // Into `framebuffer` (0 the window), w x h pixels.
    void DrawScene(Engine& engine, Camera& camera, GLuint framebuffer, int w, int h);
    std::vector<Draw> CollectDraws(Engine& engine, const Mat4& view);
    static Mat4 Projection(const Camera& camera, const std::vector<Draw>& draws, float aspect);
    Mat4 LightMatrix(const std::vector<Draw>& draws, const Camera& camera, int mapSize) const;
    void ShadowPass(const std::vector<Draw>& draws, const Mat4& lightViewProj, int size);
    void DrawMeshes(const std::vector<Draw>& draws, bool blended);
    void Present(RenderTarget& scene, int width, int height);
    std::string FrameTimeText(Engine& engine) const;

    Quality quality_;
    int level_ = 0;
    int maxSamples_ = 1;
    std::string glRenderer_;
    ShaderProgram meshProgram_, shadowProgram_, skyProgram_;
    GLuint emptyVao_ = 0;
    bool skyNoise_ = true;  // off while drawing a picture to keep
    GLuint shadowTexture_ = 0, shadowFbo_ = 0;
    int shadowTextureSize_ = 0;
    MeshCache meshes_;
    TextureCache textures_;
    WidgetPainter painter_;
    GlyphDecals glyphs_;
    EdgeSmoothing edges_;
    RenderTarget sceneTarget_, resolveTarget_, imageTarget_, imageResolve_;
    const Scene* lastScene_ = nullptr;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::deque<float> frameMs_;
    long frames_ = 0;
    size_t spritesMade_ = 0;  // of kBuiltinSpriteNames, made ahead
};

}  // namespace tumble
