#pragma once
// A linked GL program built from vertex and fragment source (without the
// #version line). Uniform locations are looked up once and remembered.
// A compile or link failure is reported as one line with the GL log.

#include "platform/core/math.h"
#include "platform/window/gl.h"

#include <string>
#include <unordered_map>

namespace tumble {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool Build(const std::string& name, const char* vertex, const char* fragment, std::string& error);
    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    GLint Location(const char* uniform);
    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, Vec2 v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, Vec3 v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, glm::vec4 v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
    void Set(const char* uniform, const Mat4& m);
    void Set(const char* uniform, const glm::mat3& m);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace tumble
