// SPDX-License-Identifier: MIT
#pragma once
// An offscreen framebuffer: a colour texture, with or without depth, resized on demand.
#include "platform/render/gl.h"

#include <glm/glm.hpp>

namespace sky {

class RenderTarget {
 public:
  /// `withDepth`: the 3D world needs a depth buffer; a frame the UI alone draws over does not.
  explicit RenderTarget(bool withDepth = true) : withDepth_(withDepth) {}
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// Makes sure it is `size` pixels; false if the driver refuses the framebuffer.
  bool ensure(glm::ivec2 size);
  GLuint framebuffer() const { return fbo_; }
  /// The colour, for drawing this target onto another (filtered linearly, clamped at the edges).
  GLuint colorTexture() const { return color_; }
  glm::ivec2 size() const { return size_; }

 private:
  void release();
  bool withDepth_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace sky
