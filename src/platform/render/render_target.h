// SPDX-License-Identifier: MIT
#pragma once
// An offscreen framebuffer with colour and depth, resized on demand.
#include "platform/render/gl.h"

#include <glm/glm.hpp>

namespace sky {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// Makes sure it is `size` pixels; false if the driver refuses the framebuffer.
  bool ensure(glm::ivec2 size);
  GLuint framebuffer() const { return fbo_; }
  glm::ivec2 size() const { return size_; }

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace sky
