#pragma once

#include <string>
#include <string_view>

#include <GLES3/gl3.h>

namespace engine::gl {

/// A linked GLSL ES program. Compile errors go to the debug log with the program's name; a
/// program that failed to build reads as invalid and draws nothing.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false (with a log line) on failure.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    void Release();

    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    /// -1 for a uniform the program does not have (the driver may drop unused ones).
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

  private:
    GLuint program_ = 0;
};

}  // namespace engine::gl
