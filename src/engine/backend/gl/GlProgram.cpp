/*
 * Turns a vertex and a fragment source into one linked GL program and owns its handle. Build drops
 * the program held before, compiles both stages through Compile and links them; the new handle is
 * stored only after linking has succeeded, so program_ is either 0 or a linked program. Deleting
 * goes through GL too, so the context must still be current when a built program is released or
 * destroyed.
 */
#include "engine/backend/gl/GlProgram.h"

#include <vector>

#include "engine/core/Debug.h"

namespace engine::gl {

namespace {

GLuint Compile(std::string_view name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // Holds at least one zeroed char, so log.data() is a valid empty string when the driver
    // reports no log.
    std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    Debug::Log("GL: " + std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    Release();
}

void GlProgram::Release() {
    if (program_ != 0) glDeleteProgram(program_);
    program_ = 0;
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    Release();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even when the vertex stage failed, so that one run logs the errors of both.
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // This only marks the shaders: GL keeps them while they are attached and frees them along with
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Debug::Log("GL: " + std::string(name) + " program does not link: " + log.data());
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

}  // namespace engine::gl
