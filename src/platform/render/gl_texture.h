// SPDX-License-Identifier: MIT
#pragma once
// A 2D texture on the GPU, made from an RGBA8 image.
#include "platform/render/gl.h"

#include "platform/render/image.h"

namespace sky {

class GlTexture {
 public:
  GlTexture() = default;
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  /// Uploads with mipmaps; `repeat` tiles it (course surfaces), else clamps (UI sprites).
  void upload(const Rgba8Image& image, bool repeat);
  /// A one-channel coverage texture (font atlases), read as alpha by the UI shader.
  void uploadAlpha(const unsigned char* pixels, int width, int height);
  void bind(int unit) const;
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace sky
