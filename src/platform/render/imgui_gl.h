// SPDX-License-Identifier: MIT
#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3 core (ES 3.0 compatible shaders). Our own small
// backend rather than the packaged one: that one loads GL through its own GLX loader, which does
// not find an EGL-only context (SDL's offscreen driver, phones).
#include "platform/render/gl.h"

#include <string>

#include "platform/render/gl_program.h"

struct ImDrawData;

namespace sky {

class ImGuiGl {
 public:
  ImGuiGl() = default;
  ~ImGuiGl();
  ImGuiGl(const ImGuiGl&) = delete;
  ImGuiGl& operator=(const ImGuiGl&) = delete;

  /// Builds the program and buffers; false with `error` on a driver problem.
  bool init(std::string& error);
  /// Textures with this id are one-channel coverage (the font atlas); others are RGBA.
  void setCoverageTexture(GLuint id) { coverageTexture_ = id; }
  /// Draws into the bound framebuffer of `size` pixels (draw data in pixels, origin top-left).
  void draw(const ImDrawData& data, int width, int height);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLuint coverageTexture_ = 0;
};

}  // namespace sky
