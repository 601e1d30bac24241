// SPDX-License-Identifier: MIT
#pragma once
// Draws a finished colour texture over the whole of the bound framebuffer: the 3D world at its
// render scale onto the frame, the kept frame onto the window.
#include <string>

#include <glm/glm.hpp>

#include "platform/render/gl.h"
#include "platform/render/gl_program.h"

namespace sky {

class FrameCopy {
 public:
  FrameCopy() = default;
  ~FrameCopy();
  FrameCopy(const FrameCopy&) = delete;
  FrameCopy& operator=(const FrameCopy&) = delete;

  /// Needs a current GL context; false with the driver's message if the program fails.
  bool init(std::string& error);
  /// Covers the bound framebuffer's `size` pixels with `texture` (`textureSize` pixels), filtered
  /// linearly when the sizes differ. Leaves depth test, blending and culling off.
  void draw(GLuint texture, glm::ivec2 textureSize, glm::ivec2 size);

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint nearest_ = 0, linear_ = 0;  // samplers: a same-size copy reads texels as they are
};

}  // namespace sky
