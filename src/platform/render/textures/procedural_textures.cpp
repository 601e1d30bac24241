// SPDX-License-Identifier: MIT
#include "platform/render/textures/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "platform/render/procedural_content.h"
#include "platform/render/textures/tile_noise.h"

namespace sky {
namespace {

constexpr int size = 128;  // px; small enough to build at start-up, fine enough at 4 m a tile
constexpr float tau = 6.28318530718f;

// Colour (0..1, alpha included) of the pixel at tile coordinates u, v (0..1).
using Shader = std::function<glm::vec4(float u, float v, int x, int y)>;

Rgba8Image paint(const Shader& shade, int side = size) {
  Rgba8Image image{side, side, std::vector<uint8_t>(size_t(side) * side * 4)};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const glm::vec4 c = glm::clamp(shade(float(x) / side, float(y) / side, x, y), 0.0f, 1.0f);
      uint8_t* px = &image.rgba[(size_t(y) * side + size_t(x)) * 4];
      for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
    }
  return image;
}

glm::vec4 grey(float g, float a = 1) { return {g, g, g, a}; }

Rgba8Image concrete() {
  return paint([](float u, float v, int x, int y) {
    const float n = tex::fractalNoise(u, v, 4, 4, 11);
    const float speck = tex::hash01(x, y, 12) > 0.97f ? -0.08f : 0.0f;
    // Slab joints run through the middle of the tile, never along its edge.
    const float joint = (x == size / 2 || y == size / 2) ? -0.12f : 0.0f;
    return grey(0.5f + 0.22f * n + speck + joint) * glm::vec4(1.0f, 0.99f, 0.96f, 1);
  });
}

Rgba8Image asphalt() {
  return paint([](float u, float v, int x, int y) {
    const float n = tex::fractalNoise(u, v, 8, 3, 21);
    const float grit = (tex::hash01(x, y, 22) - 0.5f) * 0.06f;
    // Wear: two bands polished darker by tyres either side of the line, lighter patched
    // repairs here and there, and paint worn thin in places.
    const float track = std::exp(-std::pow((std::abs(u - 0.5f) - 0.22f) / 0.06f, 2.0f));
    const float patch = std::clamp((tex::fractalNoise(u, v, 2, 2, 23) - 0.62f) * 6.0f, 0.0f, 1.0f);
    glm::vec4 c = grey(0.2f + 0.08f * n + grit * (1 - 0.6f * track) - 0.025f * track + 0.035f * patch);
    // Dashed centre line: half the tile painted, centred so the seam falls in a gap.
    const bool line = std::abs(x - size / 2 + 0.5f) < 3 && v > 0.25f && v < 0.75f;
    const float worn = std::clamp((tex::fractalNoise(u, v, 8, 2, 24) - 0.6f) * 4.0f, 0.0f, 0.6f);
    if (line) c = glm::mix(grey(0.86f + 0.05f * n), c, worn);
    return c;
  });
}

Rgba8Image checker() {
  return paint([](float, float, int x, int y) {
    const int cell = size / 8;
    // Offset by half a check so the tile edge runs through check centres.
    const bool dark = (((x + cell / 2) / cell) + ((y + cell / 2) / cell)) % 2 == 1;
    return dark ? grey(0.06f) : grey(0.95f);
  });
}

Rgba8Image corrugated() {
  return paint([](float u, float v, int, int) {
    const float rib = 0.5f + 0.5f * std::sin(u * tau * 8);
    const float rust = tex::stretchedNoise(u, v, 16, 4, 31);  // streaks run down the ribs
    const float dirt = tex::fractalNoise(u, v, 4, 2, 32);
    const float g = 0.62f + 0.25f * rib - 0.2f * std::max(0.0f, rust - 0.55f) - 0.08f * dirt;
    return glm::vec4(g, g * 0.98f, g * 0.95f, 1);
  });
}

Rgba8Image metal() {
  return paint([](float u, float v, int, int) {
    // Brushed: fine across v, long along u.
    const float brush = tex::stretchedNoise(u, v, 4, 64, 41) * 0.6f + tex::stretchedNoise(u, v, 8, 128, 42) * 0.4f;
    const float cloud = tex::fractalNoise(u, v, 2, 3, 43);
    const float g = 0.55f + 0.18f * brush + 0.1f * cloud;
    return glm::vec4(g * 0.97f, g * 0.98f, g, 1);
  });
}

Rgba8Image grass() {
  return paint([](float u, float v, int x, int y) {
    const float n = tex::fractalNoise(u, v, 4, 4, 51);
    const float blade = tex::hash01(x, y, 52);
    const glm::vec3 base = glm::mix(glm::vec3(0.2f, 0.38f, 0.12f), glm::vec3(0.36f, 0.55f, 0.2f), n);
    return glm::vec4(base * (0.85f + 0.3f * blade), 1);
  });
}

Rgba8Image water() {
  return paint([](float u, float v, int, int) {
    // Whole numbers of wave periods per tile keep the seams invisible.
    const float waves = 0.5f + 0.25f * std::sin((u * 3 + v * 2) * tau) + 0.25f * std::sin((u * -2 + v * 5) * tau);
    const float n = tex::fractalNoise(u, v, 4, 3, 61);
    const float t = 0.6f * waves + 0.4f * n;
    const glm::vec3 c = glm::mix(glm::vec3(0.08f, 0.25f, 0.4f), glm::vec3(0.25f, 0.5f, 0.62f), t);
    return glm::vec4(c, 0.9f);
  });
}

Rgba8Image skyNoise() {
  return paint([](float u, float v, int, int) {
    const float n = tex::fractalNoise(u, v, 3, 5, 71);
    const float cloud = std::clamp((n - 0.45f) * 3.0f, 0.0f, 1.0f);
    return glm::vec4(glm::vec3(0.92f + 0.08f * cloud), cloud);
  });
}


// Scenery ground: a mottled soil that the ground's tint turns into streets, sand or dark tarmac.
Rgba8Image ground() {
  return paint([](float u, float v, int x, int y) {
    const float n = tex::fractalNoise(u, v, 4, 4, 81);
    const float patch = tex::fractalNoise(u, v, 2, 2, 82);
    const float grit = (tex::hash01(x, y, 83) - 0.5f) * 0.08f;
    return grey(0.78f + 0.14f * n - 0.08f * patch + grit);
  });
}

// Container steel: the ribs of "corrugated", a darker seam at the tile's middle (a door gap)
// and rust streaks running down.
Rgba8Image container() {
  return paint([](float u, float v, int x, int) {
    const float rib = 0.5f + 0.5f * std::sin(u * tau * 8);
    const float rust = tex::stretchedNoise(u, v, 16, 4, 91);
    const float seam = x == size / 2 ? 0.25f : 0.0f;
    // Centred on 1, so the container keeps the colour its content gives it, ribs and all.
    const float g = 0.98f + 0.12f * (rib - 0.5f) - 0.2f * std::max(0.0f, rust - 0.6f) - seam;
    return glm::vec4(g, g * 0.97f, g * 0.94f, 1);
  });
}

// Facades 16 m a tile (256 px, materials repeat it every 4 uv units): 8 windows of 2 m across,
// 4 storeys of 4 m up, the window a storey's middle 2.25 m. The top band of a storey is plain
// wall, where roofs take their colour from.
constexpr int kFacadeSize = 256;
constexpr int kWindowPitch = 32, kStorey = 64;  // px

bool inWindow(int x, int y) {
  const int wx = x % kWindowPitch, wy = y % kStorey;
  return wx >= 6 && wx < 26 && wy >= 16 && wy < 52;
}

Rgba8Image facade() {
  return paint(
      [](float u, float v, int x, int y) {
        const float n = tex::fractalNoise(u, v, 8, 3, 101);
        if (!inWindow(x, y)) {
          const bool sill = y % kStorey == 14 || y % kStorey == 15;
          return grey((sill ? 0.7f : 0.86f) + 0.08f * n);
        }
        // Glass: the sky's reflection brighter at the top of each pane, blinds drawn in some.
        const int column = x / kWindowPitch, storey = y / kStorey;
        const float blind = tex::hash01(column, storey, 102);
        const float up = float(y % kStorey - 16) / 36.0f;
        const glm::vec3 glass = glm::mix(glm::vec3(0.18f, 0.24f, 0.32f), glm::vec3(0.5f, 0.6f, 0.72f), up * 0.8f);
        const glm::vec3 c = blind > 0.8f && up < 0.5f ? glm::vec3(0.62f, 0.6f, 0.55f) : glass;
        const bool mullion = x % kWindowPitch == 16;
        return glm::vec4(mullion ? glm::vec3(0.3f) : c + 0.04f * n, 1.0f);
      },
      kFacadeSize);
}

// The same facade after dark: dark walls, about half the windows lit, warm or cool.
Rgba8Image facadeNight() {
  return paint(
      [](float u, float v, int x, int y) {
        const float n = tex::fractalNoise(u, v, 8, 3, 111);
        if (!inWindow(x, y)) return grey(0.1f + 0.04f * n);
        const int column = x / kWindowPitch, storey = y / kStorey;
        const float on = tex::hash01(column, storey, 112), warm = tex::hash01(column, storey, 113);
        if (on > 0.5f) return glm::vec4(0.05f, 0.07f, 0.12f, 1);
        const glm::vec3 light = warm > 0.35f ? glm::vec3(1.0f, 0.8f, 0.42f) : glm::vec3(0.75f, 0.85f, 1.0f);
        const float dim = 0.75f + 0.25f * tex::hash01(column, storey, 114);
        return glm::vec4(light * dim * (0.9f + 0.1f * n), 1);
      },
      kFacadeSize);
}

// Sandstone in layers: bands across v (three a tile) wobbling with noise, grit on top.
Rgba8Image sandstone() {
  return paint([](float u, float v, int x, int y) {
    const float wobble = tex::fractalNoise(u, v, 4, 2, 121);
    const float band = 0.5f + 0.5f * std::sin((v * 3 + wobble * 0.4f) * tau);
    const float grit = (tex::hash01(x, y, 122) - 0.5f) * 0.06f;
    const float g = 0.78f + 0.16f * band + grit;
    return glm::vec4(g, g * 0.97f, g * 0.93f, 1);
  });
}

struct Entry {
  const char* name;
  Rgba8Image (*build)();
};

const Entry entries[] = {{"concrete", concrete}, {"asphalt", asphalt},   {"checker", checker},
                         {"corrugated", corrugated}, {"metal", metal}, {"grass", grass},
                         {"water", water},        {"sky-noise", skyNoise}, {"ground", ground},
                         {"container", container}, {"facade", facade}, {"facade-night", facadeNight},
                         {"sandstone", sandstone}};

}  // namespace

const std::vector<std::string>& proceduralTextureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
  }();
  return names;
}

Rgba8Image buildProceduralTexture(std::string_view name) {
  for (const auto& e : entries)
    if (name == e.name) return e.build();
  return {};
}

void registerProceduralTextures(TextureLibrary& textures) {
  for (const auto& e : entries) textures.add(e.name, e.build);
}

}  // namespace sky
