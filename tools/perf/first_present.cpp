// Preloaded into a GLFW program (LD_PRELOAD) to end it just after its first
// glfwSwapBuffers has reached the X server, so the program's run time is its
// start-up to the first presented frame. Exits with status 0, prints nothing.
// Used by tools/perf/measure.sh on the game and on bare_window alike.
#include <dlfcn.h>
#include <unistd.h>

struct GLFWwindow;
struct _XDisplay;

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
    using Swap = void (*)(GLFWwindow*);
    using GetDisplay = _XDisplay* (*)();
    using Sync = int (*)(_XDisplay*, int);
    auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
    if (swap) swap(window);
    // Wait until the server has taken the picture, not just until it is queued.
    auto display = reinterpret_cast<GetDisplay>(dlsym(RTLD_DEFAULT, "glfwGetX11Display"));
    auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    if (display && sync && display()) sync(display(), 0);
    _exit(0);
}
