// SPDX-License-Identifier: MIT
#include "platform/render/models/finishes.h"

#include "platform/render/models/palette.h"

namespace sky::kit {
namespace {

namespace pal = palette;

struct Finish {
  glm::vec4 colour;
  glm::vec4 surface;  // specular 0..1, shininess exponent, sky reflection 0..1, tint share 0..1
};

// The finishes shared by both sets; tint share 0 keeps the part its own colour under any paint.
const Finish kShared[] = {
    {pal::chrome, {1.0f, 90.0f, 0.6f, 0.0f}},
    {pal::steel, {0.6f, 40.0f, 0.25f, 0.0f}},
    {pal::rubber, {0.04f, 6.0f, 0.0f, 0.0f}},
    {pal::black, {0.3f, 20.0f, 0.04f, 0.0f}},  // plastics, seat, gloves, boots
    {pal::glass, {1.0f, 120.0f, 0.5f, 0.0f}},  // screens, visors
    {pal::skin, {0.12f, 10.0f, 0.0f, 0.0f}},
};

// Bike paint: tinted, with a clear coat that catches the sun and a little of the sky.
const Finish kBikeOnly[] = {
    {pal::paint, {0.7f, 60.0f, 0.1f, 1.0f}},
    {pal::paintShade, {0.6f, 48.0f, 0.08f, 1.0f}},
    {pal::white, {0.2f, 16.0f, 0.0f, 0.0f}},  // number plates stay white beside a red lens
};

// The rider's stripes and number panel stay white on any jacket colour.
const Finish kRiderOnly[] = {
    {pal::white, {0.05f, 12.0f, 0.0f, 0.0f}},
};

bool same(glm::vec4 a, glm::vec4 b) {
  const glm::vec4 d = glm::abs(a - b);
  return d.r < 1e-4f && d.g < 1e-4f && d.b < 1e-4f && d.a < 1e-4f;
}

template <size_t N>
bool lookUp(const Finish (&table)[N], glm::vec4 colour, glm::vec4& out) {
  for (const Finish& f : table)
    if (same(f.colour, colour)) {
      out = f.surface;
      return true;
    }
  return false;
}

}  // namespace

void assignFinishes(MeshData& m, FinishSet set) {
  m.surfaces.assign(m.positions.size(), glm::vec4(0));
  for (size_t i = 0; i < m.positions.size() && i < m.colors.size(); ++i) {
    glm::vec4& s = m.surfaces[i];
    if (lookUp(kShared, m.colors[i], s)) continue;
    if (set == FinishSet::Bike) lookUp(kBikeOnly, m.colors[i], s);
    else lookUp(kRiderOnly, m.colors[i], s);
  }
}

bool finishSetFor(std::string_view model, FinishSet& set) {
  if (model.starts_with("bike-")) set = FinishSet::Bike;
  else if (model.starts_with("rider-")) set = FinishSet::Rider;
  else return false;
  return true;
}

}  // namespace sky::kit
