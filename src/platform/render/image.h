// SPDX-License-Identifier: MIT
#pragma once
// CPU-side 8-bit RGBA image: what procedural texture builders return.
#include <cstdint>
#include <vector>

namespace sky {

/// Row-major RGBA8 pixels, top row first; rgba.size() == width * height * 4.
struct Rgba8Image {
  int width = 0;              ///< pixels
  int height = 0;             ///< pixels
  std::vector<uint8_t> rgba;  ///< 4 bytes a pixel (R, G, B, A)
};

/// The next mip level: half the width and height (at least 1), each pixel the rounded mean of
/// its 2x2 block. Needs a well-formed image.
Rgba8Image halveImage(const Rgba8Image& image);

}  // namespace sky
