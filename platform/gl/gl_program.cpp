/*
 * Turns two shader sources into one linked GL program and hands out its uniform locations. The
 * constructor compiles both stages through Compile, then links them; a failure on the way frees
 * what it had made and throws with the driver's log.
 */
#include "platform/gl/gl_program.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace sb {
namespace {

unsigned Compile(GLenum kind, const char* source, const std::string& what) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error("the " + what + " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertex, const char* fragment, const std::string& what) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, what);
  unsigned fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
  } catch (...) {
    // Plain GL names have no destructor, so the vertex stage is freed here before the error goes
    // on.
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // A shader still attached is only marked for deletion, and goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    glDeleteProgram(program_);
    throw std::runtime_error("the " + what + " shader does not link: " + log);
  }
}

GlProgram::~GlProgram() {
  glDeleteProgram(program_);
}

void GlProgram::Use() const {
  glUseProgram(program_);
}

int GlProgram::Uniform(const char* name) {
  if (const auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
  const int loc = glGetUniformLocation(program_, name);
  // An unknown name's -1 is kept too; glUniform calls ignore that location.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace sb
