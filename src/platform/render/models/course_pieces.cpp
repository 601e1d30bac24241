// SPDX-License-Identifier: MIT
// Course pieces: decks, rails, supports and course furniture. Decks are closed slabs 0.4 m thick
// with their top at y = 0 where they start, so pieces chain by placing one's start at the
// previous one's end.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/math/loop_path.h"
#include "platform/render/models/mesh_kit.h"
#include "platform/render/models/model_params.h"
#include "platform/render/models/palette.h"

namespace sky::kit {
namespace {

constexpr float tau = 6.28318530718f;
constexpr float deckThickness = 0.4f;  // m
constexpr float railWidth = 0.2f;      // m
constexpr float kKickerStraight = 1.0f / 3.0f;  // share of a kicker's length that runs straight to the lip
using glm::vec3;
namespace pal = palette;

int segmentsFor(float amount, float perSegment, int lo, int hi) {
  return std::clamp(static_cast<int>(std::ceil(amount / perSegment)), lo, hi);
}

// Profile of a rail standing on the deck's edge at x = sign * halfWidth.
std::vector<glm::vec2> railProfile(float halfWidth, float sign, float height) {
  const float outer = sign * halfWidth, inner = sign * (halfWidth - railWidth);
  const float lo = std::min(outer, inner), hi = std::max(outer, inner);
  return {{lo, -0.05f}, {hi, -0.05f}, {hi, height}, {lo, height}};
}

// Deck plus rails swept along one path.
void addDeckAlong(MeshData& m, const std::vector<SweepFrame>& path, float halfWidth, float railHeight) {
  addSweep(m, rectProfile(halfWidth, -deckThickness, 0), path, pal::white);
  if (railHeight <= 0) return;
  for (float side : {1.0f, -1.0f}) addSweep(m, railProfile(halfWidth, side, railHeight), path, pal::railRed);
}

// A solid whose top follows `height(z)` from z = 0 to length, bottom at y = bottom, in strips
// that share their side and bottom edges so the surface stays closed.
void addProfileSolid(MeshData& m, float halfWidth, float length, int strips, float bottom,
                     const std::function<float(float)>& height, glm::vec4 color) {
  const vec3 up(0, 1, 0), down(0, -1, 0), left(-1, 0, 0), right(1, 0, 0);
  for (int i = 0; i < strips; ++i) {
    const float z0 = length * float(i) / float(strips), z1 = length * float(i + 1) / float(strips);
    const float y0 = height(z0), y1 = height(z1);
    const vec3 slope = glm::normalize(vec3(0, z1 - z0, -(y1 - y0)));
    addQuad(m, {-halfWidth, y0, z0}, {halfWidth, y0, z0}, {halfWidth, y1, z1}, {-halfWidth, y1, z1}, slope, color);
    addQuad(m, {-halfWidth, bottom, z0}, {halfWidth, bottom, z0}, {halfWidth, bottom, z1}, {-halfWidth, bottom, z1},
            down, pal::paintShade);
    addQuad(m, {halfWidth, bottom, z0}, {halfWidth, bottom, z1}, {halfWidth, y1, z1}, {halfWidth, y0, z0}, right,
            pal::paintShade);
    addQuad(m, {-halfWidth, bottom, z0}, {-halfWidth, bottom, z1}, {-halfWidth, y1, z1}, {-halfWidth, y0, z0}, left,
            pal::paintShade);
  }
  addQuad(m, {-halfWidth, bottom, 0}, {halfWidth, bottom, 0}, {halfWidth, height(0), 0}, {-halfWidth, height(0), 0},
          vec3(0, 0, -1), pal::paintShade);
  addQuad(m, {-halfWidth, bottom, length}, {halfWidth, bottom, length}, {halfWidth, height(length), length},
          {-halfWidth, height(length), length}, vec3(0, 0, 1), pal::paintShade);
}

// One coloured block of a straight rail (corners as addHexahedron takes them), its end faces only
// where the rail starts or ends: a face between two blocks would stand inside the rail, and a
// bike scraping along it would catch on that face's edge at every block.
void addRailBlock(MeshData& m, const vec3 (&c)[8], glm::vec4 color, bool capStart, bool capEnd) {
  vec3 centre(0);
  for (const vec3& p : c) centre += p * 0.125f;
  auto face = [&](int a, int b, int cc, int d) {
    addQuad(m, c[a], c[b], c[cc], c[d], (c[a] + c[b] + c[cc] + c[d]) * 0.25f - centre, color);
  };
  face(0, 1, 2, 3);  // bottom
  face(4, 5, 6, 7);  // top
  face(1, 2, 6, 5);  // inner side
  face(3, 0, 4, 7);  // outer side
  if (capStart) face(0, 1, 5, 4);
  if (capEnd) face(2, 3, 7, 6);
}

}  // namespace

MeshData buildRampStraight(const Params& p) {
  MeshData m;
  const float length = p["length"], hw = p["width"] * 0.5f, rise = p["rise"], railHeight = p["railHeight"];
  const float t = deckThickness;
  const vec3 deck[8] = {{hw, -t, 0},         {-hw, -t, 0},         {-hw, rise - t, length}, {hw, rise - t, length},
                        {hw, 0, 0},          {-hw, 0, 0},          {-hw, rise, length},     {hw, rise, length}};
  addHexahedron(m, deck, pal::white);
  if (railHeight <= 0) return m;
  // Rails in red and white blocks so speed reads at a glance.
  const int blocks = segmentsFor(length, 2.5f, 1, 16);
  for (float side : {1.0f, -1.0f}) {
    const float outer = side * hw, inner = side * (hw - railWidth);
    for (int i = 0; i < blocks; ++i) {
      const float z0 = length * float(i) / float(blocks), z1 = length * float(i + 1) / float(blocks);
      const float y0 = rise * z0 / length, y1 = rise * z1 / length;
      const vec3 c[8] = {{outer, y0 - 0.05f, z0}, {inner, y0 - 0.05f, z0}, {inner, y1 - 0.05f, z1},
                         {outer, y1 - 0.05f, z1}, {outer, y0 + railHeight, z0}, {inner, y0 + railHeight, z0},
                         {inner, y1 + railHeight, z1}, {outer, y1 + railHeight, z1}};
      addRailBlock(m, c, i % 2 ? pal::white : pal::railRed, i == 0, i == blocks - 1);
    }
  }
  return m;
}

MeshData buildRampCurve(const Params& p) {
  MeshData m;
  const float radius = p["radius"], angle = glm::radians(p["angle"]), hw = p["width"] * 0.5f;
  const float bank = glm::radians(p["bank"]), rise = p["rise"];
  const float turn = angle >= 0 ? 1.0f : -1.0f;  // +1 turns towards +x
  const float sweep = std::abs(angle);
  // Short segments where the bank eases in and out, so the deck stays smooth there.
  const float arc = radius * sweep;
  const int segments = std::max(segmentsFor(glm::degrees(sweep), 7.5f, 2, 48),
                                bank != 0 ? segmentsFor(arc, 3.0f, 2, 48) : 2);
  std::vector<SweepFrame> path;
  for (int i = 0; i <= segments; ++i) {
    const float f = float(i) / float(segments), a = sweep * f;
    const float bankHere = curveBankAt(bank, arc, f);
    const vec3 pos(turn * radius * (1 - std::cos(a)), rise * f, radius * std::sin(a));
    const vec3 forward = glm::normalize(vec3(turn * std::sin(a) * radius * sweep, rise, std::cos(a) * radius * sweep));
    vec3 right = glm::normalize(glm::cross(vec3(0, 1, 0), forward));
    vec3 up = glm::cross(forward, right);
    // Bank lifts the outer edge (the side away from the turn's centre).
    const vec3 bankedRight = right * std::cos(bankHere) - turn * up * std::sin(bankHere);
    const vec3 bankedUp = up * std::cos(bankHere) + turn * right * std::sin(bankHere);
    path.push_back({pos, bankedRight, bankedUp, radius * a});
  }
  addDeckAlong(m, path, hw, p["railHeight"]);
  return m;
}

MeshData buildLoop(const Params& p) {
  MeshData m;
  const LoopPath loop(p["radius"], p["shift"]);
  // Every 5 degrees: the wheels meet a facet a little over half a metre long on an 8 m loop.
  const int segments = 72;
  std::vector<SweepFrame> path;
  for (int i = 0; i <= segments; ++i) {
    const LoopFrame f = loop.at(float(i) / float(segments));
    path.push_back({f.position, f.right, f.up, f.distance});
  }
  addDeckAlong(m, path, p["width"] * 0.5f, p["railHeight"]);
  return m;
}

MeshData buildKicker(const Params& p) {
  MeshData m;
  const float length = p["length"], height = p["height"];
  // A curved transition, then a straight last third at the lip's angle: a bike leaves the lip
  // without the pitch-up rate a curve all the way would give it, so it flies level and lands on
  // both wheels.
  const float bend = length * (1 - kKickerStraight);
  const float k = height / (bend * (2 * length - bend));  // y = k z² up to `bend`, then the tangent
  addProfileSolid(m, p["width"] * 0.5f, length, 12, -0.05f,
                  [&](float z) { return z < bend ? k * z * z : k * bend * (2 * z - bend); }, pal::white);
  return m;
}

MeshData buildLanding(const Params& p) {
  MeshData m;
  const float length = p["length"], height = p["height"];
  const float flat = 0.15f;  // share of the length that stays level at the top
  addProfileSolid(m, p["width"] * 0.5f, length, 12, -0.05f,
                  [&](float z) {
                    const float s = std::clamp((z / length - flat) / (1 - flat), 0.0f, 1.0f);
                    return height * 0.5f * (1 + std::cos(s * tau * 0.5f));
                  },
                  pal::white);
  return m;
}

MeshData buildPillar(const Params& p) {
  MeshData m;
  const float height = p["height"], r = p["radius"];
  addTube(m, vec3(0, -height, 0), vec3(0, -0.2f, 0), r, r * 0.85f, 10, pal::concrete);
  addBox(m, place(vec3(0, -0.1f, 0)), vec3(r * 2.6f, 0.2f, r * 2.6f), pal::concrete);
  addBox(m, place(vec3(0, -height + 0.15f, 0)), vec3(r * 2.4f, 0.3f, r * 2.4f), pal::paintShade);
  return m;
}

MeshData buildContainer(const Params& p) {
  MeshData m;
  const float length = p["length"], width = p["width"], height = p["height"];
  addBox(m, place(vec3(0, height * 0.5f, 0)), vec3(width - 0.08f, height - 0.1f, length - 0.1f), pal::paint);
  // Corrugation: ribs standing proud of the side walls.
  const int ribs = segmentsFor(length, 0.7f, 3, 16);
  for (int i = 0; i < ribs; ++i) {
    const float z = -length * 0.5f + length * (float(i) + 0.5f) / float(ribs);
    for (float s : {1.0f, -1.0f})
      addBox(m, place(vec3(s * (width * 0.5f - 0.04f), height * 0.5f, z)), vec3(0.06f, height - 0.2f, length / ribs * 0.45f),
             pal::paintShade);
  }
  // Frame rails along the top and bottom edges.
  for (float y : {0.06f, height - 0.06f})
    for (float s : {1.0f, -1.0f})
      addBox(m, place(vec3(s * (width * 0.5f - 0.03f), y, 0)), vec3(0.1f, 0.12f, length), pal::paintShade);
  // Door bars and their handles at the rear end.
  for (int i = 0; i < 4; ++i) {
    const float x = -width * 0.36f + width * 0.24f * float(i);
    addBox(m, place(vec3(x, height * 0.5f, -length * 0.5f)), vec3(0.05f, height - 0.3f, 0.06f), pal::steel);
  }
  return m;
}

MeshData buildFence(const Params& p) {
  MeshData m;
  const float length = p["length"], height = p["height"];
  const int posts = segmentsFor(length, 2.5f, 1, 20) + 1;
  for (int i = 0; i < posts; ++i) {
    const float x = -length * 0.5f + length * float(i) / float(posts - 1);
    addBox(m, place(vec3(x, height * 0.5f, 0)), vec3(0.08f, height, 0.08f), pal::steel);
  }
  for (float y : {height - 0.05f, 0.15f}) addBox(m, place(vec3(0, y, 0)), vec3(length, 0.06f, 0.06f), pal::chrome);
  addBox(m, place(vec3(0, height * 0.55f, 0)), vec3(length, height * 0.75f, 0.015f),
         glm::vec4(0.55f, 0.57f, 0.6f, 1));
  return m;
}

MeshData buildFinishArch(const Params& p) {
  MeshData m;
  const float width = p["width"], height = p["height"];
  const float post = std::max(0.4f, width * 0.04f);
  for (float s : {1.0f, -1.0f}) {
    addBox(m, place(vec3(s * width * 0.5f, height * 0.5f, 0)), vec3(post, height, post), pal::paint);
    addBox(m, place(vec3(s * width * 0.5f, 0.1f, 0)), vec3(post * 2, 0.2f, post * 2), pal::paintShade);
  }
  // Two rows of black and white checks make the banner.
  const int columns = segmentsFor(width, 1.0f, 4, 16);
  const float bannerHeight = std::min(1.6f, height * 0.3f);
  const float cell = width / float(columns);
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < columns; ++c) {
      const vec3 centre(-width * 0.5f + cell * (float(c) + 0.5f), height - bannerHeight * (0.25f + 0.5f * float(row)), 0);
      addBox(m, place(centre), vec3(cell, bannerHeight * 0.5f, 0.2f), (row + c) % 2 ? pal::black : pal::white);
    }
  return m;
}

MeshData buildCheckpointFlag(const Params& p) {
  MeshData m;
  const float height = p["height"], flag = p["flagWidth"];
  addTube(m, vec3(0, 0.05f, 0), vec3(0, height, 0), 0.04f, 0.03f, 8, pal::chrome);
  addTube(m, vec3(0, 0, 0), vec3(0, 0.05f, 0), 0.25f, 0.25f, 8, pal::black);
  addEllipsoid(m, place(vec3(0, height + 0.03f, 0)), vec3(0.06f), 3, 6, pal::chrome);
  const float fh = flag * 0.6f;
  addBox(m, place(vec3(flag * 0.5f + 0.03f, height - fh * 0.5f - 0.05f, 0)), vec3(flag, fh, 0.03f), pal::paint);
  return m;
}

MeshData buildGround(const Params& p) {
  MeshData m;
  const float size = p["size"];
  const int style = p.choice("style");
  const int cells = 10;
  // Plain leaves the colour to the tint: the scenery's sand, streets and meadows.
  const glm::vec4 base = style == 1 ? glm::vec4(0.16f, 0.36f, 0.52f, 1)
                         : style == 2 ? glm::vec4(1.0f)
                                      : glm::vec4(0.34f, 0.5f, 0.26f, 1);
  const float cell = size / float(cells);
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      // Cheap deterministic mottling so the far plane is not one flat colour.
      const uint32_t h = (uint32_t(i) * 73856093u) ^ (uint32_t(j) * 19349663u);
      const float shade = 0.88f + 0.12f * float(h % 1000u) / 1000.0f;
      const vec3 pos(-size * 0.5f + cell * float(i), 0, -size * 0.5f + cell * float(j));
      m.positions.push_back(pos);
      m.normals.push_back(vec3(0, 1, 0));
      m.colors.push_back(glm::vec4(glm::vec3(base) * shade, 1));
      m.uvs.push_back(glm::vec2(pos.x, pos.z) / uvMetres);
    }
  auto idx = [&](int i, int j) { return uint32_t(j * (cells + 1) + i); };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // Counter-clockwise seen from above (+y): x then z is clockwise, so go z first.
      m.indices.insert(m.indices.end(), {idx(i, j), idx(i, j + 1), idx(i + 1, j + 1)});
      m.indices.insert(m.indices.end(), {idx(i, j), idx(i + 1, j + 1), idx(i + 1, j)});
    }
  return m;
}

}  // namespace sky::kit

namespace sky {

float curveBankAt(float bank, float length, float f) {
  const float ease = length > 0 ? std::min(0.25f, kCurveBankEase / length) : 0.25f;
  const float g = std::clamp(std::min(f, 1 - f) / ease, 0.0f, 1.0f);
  return bank * g * g * (3 - 2 * g);
}

}  // namespace sky
