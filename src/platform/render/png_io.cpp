// SPDX-License-Identifier: MIT
#include "platform/render/png_io.h"

// Debian's libstb carries the implementations (Dear ImGui links it too).
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <string>

#include "platform/core/write_file.h"

namespace sky {

std::string readPng(const std::filesystem::path& file, Rgba8Image& out) {
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) return file.string() + ": not a readable PNG (" + stbi_failure_reason() + ")";
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + size_t(w) * h * 4);
  stbi_image_free(pixels);
  return {};
}

std::string writePng(const std::filesystem::path& file, const Rgba8Image& image) {
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
    return file.string() + ": no picture to write";
  // Encoded in memory and written by us: stb's own file writer ignores write errors.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return file.string() + ": cannot be encoded";
  return writeFileChecked(file, png);
}

}  // namespace sky
