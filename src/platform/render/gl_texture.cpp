// SPDX-License-Identifier: MIT
#include "platform/render/gl_texture.h"

#include <algorithm>
#include <cstring>

namespace sky {

GlTexture::~GlTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

void GlTexture::upload(const Rgba8Image& image, bool repeat) {
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  // Mip levels made here rather than by glGenerateMipmap: a software driver compiles blit
  // shaders for that at the first upload, which a cold start pays for in its first frame.
  Rgba8Image level;
  const Rgba8Image* from = &image;
  for (int i = 1; from->width > 1 || from->height > 1; ++i) {
    level = halveImage(*from);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 level.rgba.data());
    from = &level;
  }
  // One mip level a sample (not two): half the texel reads, which a software renderer notices.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
#ifdef GL_TEXTURE_MAX_ANISOTROPY_EXT
  if (repeat && anisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
#endif
}

float anisotropyFor(float wanted) {
  // Not in the browser: its renderer string hides whether a software rasteriser draws.
#if defined(GL_TEXTURE_MAX_ANISOTROPY_EXT) && !defined(__EMSCRIPTEN__)
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return 1.0f;
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (std::strstr(renderer, software)) return 1.0f;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (name && (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
                 std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0)) {
      GLfloat most = 1.0f;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
      return std::clamp(wanted, 1.0f, most);
    }
  }
#endif
  (void)wanted;
  return 1.0f;
}

void GlTexture::uploadAlpha(const unsigned char* pixels, int width, int height) {
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlTexture::bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace sky
