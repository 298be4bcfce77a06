// The least a desktop program does before its first frame: a GLFW window
// of the game's size with the game's OpenGL 3.3 core context, cleared and
// presented, frame after frame, until it is closed (or --frames N have been
// presented). The yardstick for the game's own start-up: tools/perf/measure.sh
// times both to their first present in the same run.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// glClearColor and glClear, straight from the GL library.
extern "C" {
void glClearColor(float red, float green, float blue, float alpha);
void glClear(unsigned int mask);
}

namespace {
constexpr unsigned kColorBufferBit = 0x00004000;  // GL_COLOR_BUFFER_BIT
}

int main(int argc, char** argv) {
    long frames = -1;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        frames = std::strtol(argv[2], nullptr, 10);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: bare_window [--frames N]\n");
        return 2;
    }
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "bare_window: cannot open a window (no display?)\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(1280, 720, "bare window", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "bare_window: cannot create an OpenGL 3.3 core window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    for (long i = 0; !glfwWindowShouldClose(window) && (frames < 0 || i < frames); ++i) {
        glfwPollEvents();
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(kColorBufferBit);
        glfwSwapBuffers(window);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
