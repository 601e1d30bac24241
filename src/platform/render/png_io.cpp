#include "platform/render/png_io.h"

// Debian's libstb carries the implementations (Dear ImGui links it too).
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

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
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return file.string() + ": cannot be written";
  return {};
}

}  // namespace sky
