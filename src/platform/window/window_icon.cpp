// SPDX-License-Identifier: MIT
#include "platform/window/window_icon.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

struct Rgb {
  float r, g, b;
};

void put(Rgba8Image& img, int x, int y, Rgb c, float coverage) {
  uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  float a = std::clamp(coverage, 0.0f, 1.0f);
  p[0] = static_cast<uint8_t>(p[0] + (c.r * 255 - p[0]) * a);
  p[1] = static_cast<uint8_t>(p[1] + (c.g * 255 - p[1]) * a);
  p[2] = static_cast<uint8_t>(p[2] + (c.b * 255 - p[2]) * a);
  p[3] = static_cast<uint8_t>(std::max<float>(p[3], 255 * a));
}

}  // namespace

Rgba8Image makeWindowIcon(int size) {
  Rgba8Image img{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
  const float s = static_cast<float>(size);
  const float radius = 0.18f * s;  // rounded tile corners
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
      // Distance outside the rounded square, in pixels; one pixel of soft edge.
      const float qx = std::max(std::abs(x + 0.5f - s / 2) - (s / 2 - radius), 0.0f);
      const float qy = std::max(std::abs(y + 0.5f - s / 2) - (s / 2 - radius), 0.0f);
      const float outside = std::sqrt(qx * qx + qy * qy) - radius;
      if (outside > 1) continue;
      put(img, x, y, {0.25f + 0.25f * v, 0.55f + 0.2f * v, 0.95f}, 1 - outside);
      // Ramp: a wedge rising to the right.
      const float rampTop = 0.85f - 0.45f * std::clamp((u - 0.1f) / 0.8f, 0.0f, 1.0f);
      if (u > 0.1f && u < 0.9f && v > rampTop && v < 0.85f) put(img, x, y, {1.0f, 0.82f, 0.25f}, 1);
      // Wheel: a dark ring above the ramp's top.
      const float d = std::hypot(u - 0.62f, v - 0.34f);
      if (d < 0.17f && d > 0.1f) put(img, x, y, {0.1f, 0.1f, 0.12f}, 1);
    }
  return img;
}

}  // namespace sky
