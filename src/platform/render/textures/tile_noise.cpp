// SPDX-License-Identifier: MIT
#include "platform/render/textures/tile_noise.h"

#include <cmath>

namespace sky::tex {

// Turns lattice points into repeatable pseudo-random values, blends these into smooth noise and
// sums layers of it; results depend on the arguments alone, with no stored state.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ (uint32_t(x) * 0x85EBCA6Bu) ^ (uint32_t(y) * 0xC2B2AE35u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Keeps 24 bits, as many as a float holds exactly, so both 0 and 1 can occur.
float hash01(int x, int y, uint32_t seed) { return float(hash(x, y, seed) & 0xFFFFFFu) / float(0xFFFFFF); }

float valueNoise(float u, float v, int period, uint32_t seed) { return stretchedNoise(u, v, period, period, seed); }

float stretchedNoise(float u, float v, int periodU, int periodV, uint32_t seed) {
  const float x = u * float(periodU), y = v * float(periodV);
  const float fx = std::floor(x), fy = std::floor(y);
  const float tx = x - fx, ty = y - fy;
  // Lattice indices wrap at the period: that is what makes the tile seamless.
  auto wrap = [](int i, int period) { return ((i % period) + period) % period; };
  const int x0 = wrap(int(fx), periodU), x1 = wrap(int(fx) + 1, periodU);
  const int y0 = wrap(int(fy), periodV), y1 = wrap(int(fy) + 1, periodV);
  // Smoothstep weights have zero slope at 0 and 1, which hides the lattice lines; 0.25 becomes
  // 0.15625.
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = hash01(x0, y0, seed), b = hash01(x1, y0, seed);
  const float c = hash01(x0, y1, seed), d = hash01(x1, y1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fractalNoise(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Doubling keeps the period whole, so each layer still wraps; the shifted seed stops layers
    // repeating one pattern.
    sum += valueNoise(u, v, period << o, seed + uint32_t(o) * 101u) * weight;
    total += weight;
    weight *= 0.5f;
  }
  // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that restores 0..1.
  return sum / total;
}

}  // namespace sky::tex
