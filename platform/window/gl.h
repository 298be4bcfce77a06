#pragma once
// The OpenGL API: 3.3 core on the desktop (Mesa's libGL exports every core
// entry point, so no loader is needed), OpenGL ES 3.0 / WebGL 2 in the
// browser. Shaders are written once and get the matching #version line
// from ShaderHeader().

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace tumble {

inline const char* ShaderHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace tumble
