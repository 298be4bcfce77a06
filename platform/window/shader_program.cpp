/*
 * Compiles and links a vertex and fragment shader into one program and sets its uniforms by name.
 * A build that fails leaves the previous program in place, as the swap comes last. Uniform
 * locations are looked up once per program and kept. Setting a uniform writes to whichever program
 * is current, so this one must be in use first.
 */
#include "platform/window/shader_program.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include <vector>

namespace tumble {

namespace {
GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
    // GL joins the strings in order, so the shared header comes ahead of the shader's own text.
    const char* parts[] = {ShaderHeader(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> buf(static_cast<size_t>(std::max(n, 1)));
        glGetShaderInfoLog(s, n, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::Build(const std::string& name, const char* vertex, const char* fragment, std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) {
        error = "shader " + name + " (vertex): " + OneLine(log);
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = "shader " + name + " (fragment): " + OneLine(log);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only flagged here; GL frees them when the program is deleted, whether
    // or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> buf(static_cast<size_t>(std::max(n, 1)));
        glGetProgramInfoLog(p, n, nullptr, buf.data());
        glDeleteProgram(p);
        error = "shader " + name + " (link): " + OneLine(buf.data());
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program, so the old numbers cannot be carried over.
    locations_.clear();
    return true;
}

GLint ShaderProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    // A name the program lacks gives -1, which is kept too; GL ignores writes to that location.
    GLint loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::Set(const char* uniform, const Mat4& m) { glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m)); }
void ShaderProgram::Set(const char* uniform, const glm::mat3& m) {
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace tumble
