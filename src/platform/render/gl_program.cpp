// SPDX-License-Identifier: MIT
#include "platform/render/gl_program.h"

#include <cstring>

namespace sky {

namespace {

// Compiles a vertex and a fragment shader, links them into one program and remembers uniform
// locations as they are asked for. Each stage reports failure as a zero id plus the driver's log,
// which build() prefixes with the program and stage names. Uniform lookups need a successful build
// first.
GLuint compile(GLenum stage, const std::string& defines, const std::string& body, std::string& log) {
  GLuint s = glCreateShader(stage);
  // The header must lead, since GLSL allows only comments and white space before #version.
  const char* parts[] = {kShaderHeader, defines.c_str(), body.c_str()};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    log = text;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const std::string& vertexBody, const std::string& fragmentBody,
                      std::string& error, const std::string& defines) {
  std::string log;
  GLuint vs = compile(GL_VERTEX_SHADER, defines, vertexBody, log);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragmentBody, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Deleting an attached shader only marks it; GL frees it once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[2048] = {};
    glGetProgramInfoLog(id_, sizeof text, nullptr, text);
    error = std::string(name) + " program link: " + text;
    // id_ keeps the unlinked program, which the destructor deletes.
    return false;
  }
  return true;
}

GLint GlProgram::uniform(const char* name) {
  // Names are string literals, so pointer equality catches the common case quickly.
  for (auto& [n, loc] : locations_)
    if (n == name || std::strcmp(n, name) == 0) return loc;
  GLint loc = glGetUniformLocation(id_, name);
  // Stores the pointer, not the text, so the name must outlive this object. A location of -1 is
  // cached too.
  locations_.emplace_back(name, loc);
  return loc;
}

}  // namespace sky
