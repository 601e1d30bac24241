// SPDX-License-Identifier: MIT
#include "platform/render/image.h"

#include <algorithm>

namespace sky {

Rgba8Image halveImage(const Rgba8Image& image) {
  Rgba8Image out;
  out.width = std::max(image.width / 2, 1);
  out.height = std::max(image.height / 2, 1);
  out.rgba.resize(size_t(out.width) * out.height * 4);
  // Each pixel averages the 2x2 block it came from; an odd last row or column is dropped, and a
  // side already 1 pixel wide averages with itself.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
      const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return int(image.rgba[(size_t(py) * image.width + px) * 4 + c]); };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        out.rgba[(size_t(y) * out.width + x) * 4 + c] = uint8_t((sum + 2) / 4);
      }
    }
  return out;
}

}  // namespace sky
