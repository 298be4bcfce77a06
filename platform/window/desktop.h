#pragma once
// The game in a desktop window (GLFW, OpenGL 3.3 core, OpenAL).
//
// RunDesktop opens a resizable window, installs the GL renderer and the
// window's input (mouse as touches, widget clicks) on the engine, and runs
// engine.Frame() with the real frame time until the window is closed,
// `afterFrame` returns false, or the frame count is reached. Frames are
// paced by vsync. A run with a frame count, a screenshot or scripted input
// advances by the fixed step instead, so the same command always shows the
// same picture. The engine's scene must already be loaded; it is left as it
// is at the end (for --dump-state), with no renderer or input installed.
//
// Returns 0, or 1 after printing one line on stderr when the window, the GL
// context or the screenshot file fails.

#include <functional>
#include <string>

namespace tumble {

class Engine;
class ScriptedInput;

struct DesktopOptions {
    int width = 1280;   // window size in screen units
    int height = 720;
    std::string title = "Tumble";
    std::string screenshot;   // PNG of the window after the last frame; "" for none
    long frames = -1;         // frames to run; -1 until the window is closed
    long benchFrames = 0;     // > 0: run this many frames without vsync and print
                              // "median X ms, p99 Y ms" (wall time per frame) to stdout
    bool vsync = true;
    ScriptedInput* scripted = nullptr;  // when set, replaces the keyboard and mouse
};

int RunDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool()>& afterFrame);

}  // namespace tumble
