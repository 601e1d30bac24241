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
  /// Anisotropic filtering for repeating textures uploaded from now on (1 = off). Set once the
  /// context is known: worth it on a GPU, where it is nearly free and keeps the decks' lines
  /// from blurring and shimmering at a grazing angle; a software renderer pays for every extra
  /// texel, so there it stays off.
  static void useAnisotropy(float samples) { anisotropy_ = samples; }

 private:
  GLuint id_ = 0;
  static inline float anisotropy_ = 1.0f;
};

/// The anisotropy worth asking of the current context: `wanted` (clamped to what it offers) on a
/// hardware driver with the extension, 1 on a software one or without it.
float anisotropyFor(float wanted);

}  // namespace sky
