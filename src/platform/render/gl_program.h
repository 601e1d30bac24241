// SPDX-License-Identifier: MIT
#pragma once
// A linked GLSL program with cached uniform locations.
#include "platform/render/gl.h"

#include <string>
#include <utility>
#include <vector>

namespace sky {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; on failure returns false and names the stage and the driver's log.
  /// `defines` goes between the version line and the bodies (e.g. "#define LIGHT_COUNT 2\n").
  bool build(const char* name, const std::string& vertexBody, const std::string& fragmentBody,
             std::string& error, const std::string& defines = "");
  void use() const { glUseProgram(id_); }
  /// Location of a uniform (-1 if the compiler dropped it); cached, no allocation after the first call.
  GLint uniform(const char* name);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::vector<std::pair<const char*, GLint>> locations_;
};

}  // namespace sky
