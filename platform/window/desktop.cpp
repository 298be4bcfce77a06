/*
 * Runs the game in a GLFW window: sets up the library, window and renderer, loops over frames,
 * then writes the optional screenshot and timing figures. The loop ends when the window closes,
 * the frame limit is reached or `afterFrame` returns false. The engine belongs to the caller and
 * is lent the input source and renderer, which live only inside this call. The result is 0, or 1
 * when setup or the screenshot fails.
 */
#include "platform/window/desktop.h"

#include "platform/input/scripted_input.h"
#include "platform/render/image.h"
#include "platform/scene/engine.h"
#include "platform/ui/widget_pointer.h"
#include "platform/window/audio_player.h"
#include "platform/window/effect_player.h"
#include "platform/window/gl.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/window_input.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace tumble {

namespace {

// GLFW's error callback carries no user pointer, so the text is kept here for the messages
// RunDesktop prints.
std::string lastGlfwError;

// The text is copied because GLFW only keeps it valid until the callback returns.
void OnGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown error"; }

// The frame's input: the window's (or the script's), then the widgets'
// pointer events, which leave the touches for the game as they are.
class DesktopInput : public InputSource {
public:
    // `mouse` is false for scripted input, so a script's pointer hovers only while it touches.
    DesktopInput(Engine& engine, InputSource& source, bool mouse) : engine_(engine), source_(source), pointer_(mouse) {}
    void Poll(InputState& state) override {
        // The source must fill the state first, or the widgets would act on the frame before.
        source_.Poll(state);
        pointer_.Update(engine_, state);
    }

private:
    Engine& engine_;
    InputSource& source_;
    WidgetPointer pointer_;
};

struct GlfwSession {
    bool ok = false;
    GlfwSession() {
        // Set before glfwInit, so that a failed start leaves a reason to print.
        glfwSetErrorCallback(OnGlfwError);
        ok = glfwInit() == GLFW_TRUE;
    }
    ~GlfwSession() {
        if (ok) glfwTerminate();
    }
};

// Takes its own copy because it sorts. The rank is rounded to the nearest sample: with 5 samples,
// q 0.5 gives 2.5, cut to index 2, the middle one, and q 0.99 gives 4.46, index 4, the slowest.
float Percentile(std::vector<float> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool()>& afterFrame) {
    GlfwSession glfw;
    if (!glfw.ok) {
        std::fprintf(stderr, "tumble: cannot open a window: %s (no display? try --headless)\n", lastGlfwError.c_str());
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS gives a 3.3 core context only when it is forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);  // the renderer multisamples off-screen
    // The 3D view drawn straight into the window has the same 16-bit depth
    // as the off-screen targets (the near plane follows the nearest thing
    // drawn), and nothing uses stencil: half the depth buffer's memory.
    glfwWindowHint(GLFW_DEPTH_BITS, 16);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(std::max(options.width, 1), std::max(options.height, 1),
                                          options.title.c_str(), nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "tumble: cannot create an OpenGL 3.3 core window: %s\n", lastGlfwError.c_str());
        return 1;
    }
    glfwSetWindowSizeLimits(window, 200, 200, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwMakeContextCurrent(window);
    const bool bench = options.benchFrames > 0;
    // Needs the current context set just above. A bench run turns vsync off, or its times would
    // follow the display's refresh.
    glfwSwapInterval(options.vsync && !bench ? 1 : 0);

    int status = 0;
    {
        GlRenderer renderer;
        std::string error;
        if (!renderer.Init(engine.contentDir, engine.dataDir, error)) {
            std::fprintf(stderr, "tumble: %s\n", error.c_str());
            glfwDestroyWindow(window);
            return 1;
        }
        renderer.SetQualityLevel(engine.qualityLevel());
        WindowInput windowInput(window);
        InputSource& source = options.scripted ? static_cast<InputSource&>(*options.scripted) : windowInput;
        DesktopInput input(engine, source, options.scripted == nullptr);
        // Opened after the first frame is on screen: the sound device and the
        // music's first slice never hold the window back.
        std::optional<AudioPlayer> audio;
        std::optional<EffectPlayer> effects;  // after audio: goes first, while its context lives
        engine.SetInputSource(&input);
        engine.SetRenderBackend(&renderer);

        // A bench count overrides `frames`. A negative limit runs until the window closes, and 0
        // draws no frame in the loop.
        const long limit = bench ? options.benchFrames : options.frames;
        // Scripted, counted and screenshot runs advance by the same step each frame, so game time
        // does not depend on the machine's speed.
        const bool fixedStep = options.scripted || options.frames >= 0 || !options.screenshot.empty();
        bool shot = false;
        ImageRgba screen;
        std::vector<float> frameMs;
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        long frame = 0;
        while (!glfwWindowShouldClose(window) && (limit < 0 || frame < limit)) {
            glfwPollEvents();
            int fw = 0, fh = 0;
            glfwGetFramebufferSize(window, &fw, &fh);
            if (fw <= 0 || fh <= 0) {
                // Minimised: nothing to draw; the game waits.
                glfwWaitEventsTimeout(0.1);
                // Restarts the clock so the time spent minimised does not enter the next step. The
                // frame is not counted either.
                last = Clock::now();
                continue;
            }
            engine.screenWidth = fw;
            engine.screenHeight = fh;
            auto now = Clock::now();
            // The first frame has no earlier one to measure from. Later steps are capped, so a
            // stall of 2 seconds moves the game on by only 0.1.
            float dt = fixedStep || frame == 0 ? kFixedFrameTime
                                               : std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
            last = now;
            engine.Frame(dt);
            // Read before the swap, after which the back buffer's content is undefined. With a
            // limit of 10 this is frame 9, the last.
            if (!options.screenshot.empty() && limit >= 0 && frame + 1 == limit) shot = renderer.ReadScreen(fw, fh, screen);
            // Waits for the GPU, so that the bench time covers the drawing and not just the
            // issuing of commands.
            if (bench) glFinish();
            glfwSwapBuffers(window);
            if (!audio) {
                audio.emplace();
                effects.emplace();
            }
            audio->Update(engine);
            effects->Update(engine);
            // Measured from before engine.Frame, so it includes the swap and both audio updates.
            if (bench) frameMs.push_back(std::chrono::duration<float, std::milli>(Clock::now() - now).count());
            ++frame;
            if (afterFrame && !afterFrame()) break;
        }

        if (!options.screenshot.empty()) {
            if (!shot) {
                // Stopped early or never ran a frame: draw the scene as it stands.
                int fw = 0, fh = 0;
                glfwGetFramebufferSize(window, &fw, &fh);
                engine.screenWidth = std::max(fw, 1);
                engine.screenHeight = std::max(fh, 1);
                renderer.Render(engine);
                shot = renderer.ReadScreen(engine.screenWidth, engine.screenHeight, screen);
            }
            // WritePng is tried only once there is a picture, so `error` is its message only when
            // `shot` is true.
            if (!shot || !WritePng(options.screenshot, screen, error)) {
                std::fprintf(stderr, "tumble: --screenshot: %s\n", shot ? error.c_str() : "cannot read the window back");
                status = 1;
            }
        }
        if (bench)
            std::printf("median %.2f ms, p99 %.2f ms\n", Percentile(frameMs, 0.5), Percentile(frameMs, 0.99));

        // Taken back before the block ends, since the engine outlives both objects and would be
        // left with dangling pointers.
        engine.SetInputSource(nullptr);
        engine.SetRenderBackend(nullptr);
    }
    glfwDestroyWindow(window);
    return status;
}

}  // namespace tumble
