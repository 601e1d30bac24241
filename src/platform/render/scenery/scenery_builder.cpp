// SPDX-License-Identifier: MIT
#include "platform/render/scenery/scenery_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace sky {

namespace {

constexpr float kTile = 400.0f;        // side of a culling tile (m): few draws, each still culled
constexpr float kNoCeiling = 1.0e6f;   // ceiling where no course is near (m)
constexpr float kTau = 6.28318530718f;
constexpr float kFloor = 4.0f;         // storey height; the facade texture's window rows (m)
constexpr float kLowest = 3.0f;        // anything lower is left out rather than squashed (m)

// Small deterministic generator (xorshift*), the same numbers on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { next(); }
  uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  float unit() { return float(next() >> 40) / float(1ull << 24); }  // 0..1
  float in(float a, float b) { return a + (b - a) * unit(); }
  float in(glm::vec2 r) { return in(r.x, r.y); }
  int below(int n) { return n > 0 ? int(next() % uint64_t(n)) : 0; }
  bool chance(float p) { return unit() < p; }

 private:
  uint64_t s_;
};

glm::vec4 rgba(glm::vec3 c) { return glm::vec4(c, 1.0f); }
// Alpha 0 marks a vertex that glows (shows its colour unlit): lamps share the plain scenery mesh.
glm::vec4 glowing(glm::vec3 c) { return glm::vec4(c, 0.0f); }

// Collects geometry by tile and material.
class Sink {
 public:
  MeshData& at(glm::vec2 where, const std::string& material) {
    const int tx = int(std::floor(where.x / kTile)), tz = int(std::floor(where.y / kTile));
    return meshes_[{tx, tz, material}];
  }
  std::vector<SceneryBatch> take() {
    std::vector<SceneryBatch> out;
    for (auto& [key, mesh] : meshes_)
      if (!mesh.indices.empty()) out.push_back({std::get<2>(key), std::move(mesh)});
    return out;
  }

 private:
  std::map<std::tuple<int, int, std::string>, MeshData> meshes_;
};

// A flat-shaded quad; the winding follows `outward` (cross(b - a, c - a) points out).
void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward, glm::vec4 colour,
          glm::vec2 ua, glm::vec2 ub, glm::vec2 uc, glm::vec2 ud) {
  glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, outward) < 0) {
    std::swap(b, d);
    std::swap(ub, ud);
    n = -n;
  }
  const float len = glm::length(n);
  n = len > 0 ? n / len : outward;
  const uint32_t base = uint32_t(m.positions.size());
  for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}, std::pair{d, ud}}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(colour);
    m.uvs.push_back(uv);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

void triangle(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec4 colour) {
  glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, outward) < 0) {
    std::swap(b, c);
    n = -n;
  }
  const float len = glm::length(n);
  n = len > 0 ? n / len : outward;
  const uint32_t base = uint32_t(m.positions.size());
  for (glm::vec3 p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(colour);
    m.uvs.push_back(glm::vec2(p.x + p.z, p.y) * 0.25f);
  }
  for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(base + i);
}

// A box standing on y0 without its bottom face. Walls take uvs in metres / 4 (u along the wall
// from `uv0`, v up from the ground), the roof one constant uv (`roofUv`), so a facade texture
// puts windows on the walls and its roof strip on top.
// `hidden` leaves out walls no camera by the course can see (bits: -z, +x, +z, -x).
void box(MeshData& m, glm::vec3 lo, glm::vec3 hi, glm::vec4 wall, glm::vec4 roof, glm::vec2 uv0, glm::vec2 roofUv,
         unsigned hidden = 0) {
  const float w = (hi.x - lo.x) * 0.25f, d = (hi.z - lo.z) * 0.25f;
  const float v0 = uv0.y + lo.y * 0.25f, v1 = uv0.y + hi.y * 0.25f;
  struct Side {
    glm::vec3 a, b, n;
    float u0, u1;
  };
  const Side sides[] = {
      {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {0, 0, -1}, uv0.x, uv0.x + w},
      {{hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {1, 0, 0}, uv0.x + w, uv0.x + w + d},
      {{hi.x, 0, hi.z}, {lo.x, 0, hi.z}, {0, 0, 1}, uv0.x + w + d, uv0.x + 2 * w + d},
      {{lo.x, 0, hi.z}, {lo.x, 0, lo.z}, {-1, 0, 0}, uv0.x + 2 * w + d, uv0.x + 2 * w + 2 * d},
  };
  for (int k = 0; k < 4; ++k) {
    if (hidden >> k & 1) continue;
    const Side& s = sides[k];
    const glm::vec3 a{s.a.x, lo.y, s.a.z}, b{s.b.x, lo.y, s.b.z}, c{s.b.x, hi.y, s.b.z}, e{s.a.x, hi.y, s.a.z};
    quad(m, a, b, c, e, s.n, wall, {s.u0, v0}, {s.u1, v0}, {s.u1, v1}, {s.u0, v1});
  }
  quad(m, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0}, roof, roofUv,
       roofUv, roofUv, roofUv);
}

// An irregular prism (mesa tier, rock): `sides` corners round `centre` at radii jittered by the
// caller's `radii`, from y0 to y1, with its top.
void prism(MeshData& m, glm::vec2 centre, const std::vector<float>& radii, float phase, float y0, float y1,
           glm::vec4 colour, glm::vec4 top) {
  const int n = int(radii.size());
  std::vector<glm::vec3> ring(n);
  for (int i = 0; i < n; ++i) {
    const float a = phase + kTau * float(i) / float(n);
    ring[i] = {centre.x + std::sin(a) * radii[i], 0, centre.y + std::cos(a) * radii[i]};
  }
  float u = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 p = ring[i], q = ring[(i + 1) % n];
    const float du = glm::length(q - p) * 0.25f;
    const glm::vec3 mid = (p + q) * 0.5f;
    const glm::vec3 out = glm::normalize(glm::vec3(mid.x - centre.x, 0, mid.z - centre.y));
    quad(m, {p.x, y0, p.z}, {q.x, y0, q.z}, {q.x, y1, q.z}, {p.x, y1, p.z}, out, colour, {u, y0 * 0.25f},
         {u + du, y0 * 0.25f}, {u + du, y1 * 0.25f}, {u, y1 * 0.25f});
    u += du;
  }
  const glm::vec3 c{centre.x, y1, centre.y};
  for (int i = 0; i < n; ++i)
    triangle(m, c, {ring[i].x, y1, ring[i].z}, {ring[(i + 1) % n].x, y1, ring[(i + 1) % n].z}, {0, 1, 0}, top);
}

// A cone without its base: trees, peaks.
void cone(MeshData& m, glm::vec3 base, float radius, float height, int sides, float phase, glm::vec4 colour) {
  const glm::vec3 apex = base + glm::vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = phase + kTau * float(i) / float(sides), a1 = phase + kTau * float(i + 1) / float(sides);
    const glm::vec3 p = base + glm::vec3(std::sin(a0), 0, std::cos(a0)) * radius;
    const glm::vec3 q = base + glm::vec3(std::sin(a1), 0, std::cos(a1)) * radius;
    const glm::vec3 mid = (p + q) * 0.5f - base;
    triangle(m, p, q, apex, glm::normalize(mid + glm::vec3(0, radius * radius / std::max(height, 0.1f), 0)), colour);
  }
}

constexpr float kCameraReach = 40.0f;  // m: how far from the course's boxes a camera may stand

struct Area {
  glm::vec2 lo, hi;  // the course's extent from above
  glm::vec2 centre() const { return (lo + hi) * 0.5f; }
  // Walls of the box a..b (from above) that face away from everywhere a camera may be.
  unsigned hiddenWalls(glm::vec2 a, glm::vec2 b) const {
    const glm::vec2 seenLo = lo - kCameraReach, seenHi = hi + kCameraReach;
    return (a.y <= seenLo.y ? 1u : 0u) | (b.x >= seenHi.x ? 2u : 0u) | (b.y >= seenHi.y ? 4u : 0u) |
           (a.x <= seenLo.x ? 8u : 0u);
  }
  // Distance from a point to the course's rectangle (0 inside).
  float distance(glm::vec2 p) const {
    const glm::vec2 d = glm::max(glm::max(lo - p, p - hi), glm::vec2(0));
    return glm::length(d);
  }
};

glm::vec3 pick(Random& r, const std::vector<glm::vec3>& palette, glm::vec3 fallback) {
  return palette.empty() ? fallback : palette[size_t(r.below(int(palette.size())))];
}

glm::vec3 vary(Random& r, glm::vec3 c, float amount) { return glm::clamp(c * r.in(1 - amount, 1 + amount), 0.0f, 1.0f); }

void blocks(const SceneryLayer& l, const Area& area, const CourseFootprint& course, Random& r, Sink& out) {
  const float block = l.number("block"), street = l.number("street"), reach = l.number("reach");
  const bool night = l.number("lit") > 0;
  const float lit = l.number("lit");
  const std::string facade = night ? "facade-night" : "facade";
  const float pitch = block + street;
  const glm::vec2 lo = area.lo - reach, hi = area.hi + reach;
  const int i0 = int(std::floor(lo.x / pitch)), i1 = int(std::ceil(hi.x / pitch));
  const int j0 = int(std::floor(lo.y / pitch)), j1 = int(std::ceil(hi.y / pitch));
  const glm::vec3 pavement = night ? glm::vec3(0.22f, 0.22f, 0.25f) : glm::vec3(0.62f, 0.61f, 0.58f);
  // Nearest the course first: the camera rides along it, so near blocks are mostly drawn in
  // front of far ones and the depth test spares the pixels behind them.
  std::vector<std::pair<float, glm::ivec2>> cells;
  for (int i = i0; i <= i1; ++i)
    for (int j = j0; j <= j1; ++j) {
      const glm::vec2 a{i * pitch + street * 0.5f, j * pitch + street * 0.5f};
      const float d = area.distance(a + block * 0.5f);
      if (d <= reach) cells.push_back({d, {i, j}});
    }
  std::stable_sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [d, cell] : cells) {
      const glm::vec2 a{cell.x * pitch + street * 0.5f, cell.y * pitch + street * 0.5f}, b = a + block;
      const glm::vec2 mid = (a + b) * 0.5f;
      const bool park = r.chance(l.number("parks"));
      MeshData& slab = out.at(mid, "scenery");
      const glm::vec3 slabColour = park ? glm::vec3(0.42f, 0.6f, 0.3f) : pavement;
      // Kerbs only where a rider can make them out; further off the pavement is its top alone.
      box(slab, {a.x, 0, a.y}, {b.x, 0.25f, b.y}, rgba(slabColour), rgba(slabColour), {a.x * 0.25f, 0}, {0.5f, 0.5f},
          d < 60 ? area.hiddenWalls(a, b) : 15u);
      if (park) {
        for (int t = 0; t < 6; ++t) {
          const glm::vec2 p{r.in(a.x + 4, b.x - 4), r.in(a.y + 4, b.y - 4)};
          const float h = std::min(r.in(6, 11), course.ceiling(p - 3.0f, p + 3.0f));
          if (h < kLowest) continue;
          cone(out.at(p, "scenery"), {p.x, 0.25f, p.y}, h * 0.35f, h, 6, r.in(0, kTau),
               rgba(vary(r, {0.2f, 0.4f, 0.18f}, 0.15f)));
        }
        continue;
      }
      // One to four buildings a block, set back from the kerb.
      // Far blocks are one building each: the fog hides the difference, the vertices cost.
      const float far = d > reach * 0.45f ? 1.0f : 0.0f;
      const int splitX = far == 0 && r.chance(0.5f) ? 2 : 1, splitZ = far == 0 && r.chance(0.5f) ? 2 : 1;
      for (int x = 0; x < splitX; ++x)
        for (int z = 0; z < splitZ; ++z) {
          const glm::vec2 la{a.x + (block / splitX) * x + 2, a.y + (block / splitZ) * z + 2};
          const glm::vec2 lb{a.x + (block / splitX) * (x + 1) - 2, a.y + (block / splitZ) * (z + 1) - 2};
          // Past half the reach some towers make the skyline; the rest stay low, so the
          // course still runs above the roofs.
          float h = far > 0 && r.chance(0.35f) ? r.in(l.range("skyline")) : r.in(l.range("height")) * (1 + far * 0.5f);
          h = std::round(h / kFloor) * kFloor;  // whole storeys, so the roof line meets a window row
          h = std::min(h, std::floor(course.ceiling(la, lb) / kFloor) * kFloor);
          if (h < kLowest) continue;
          const glm::vec3 wall = vary(r, pick(r, l.palette, {0.7f, 0.7f, 0.72f}), 0.08f);
          const glm::vec3 roof = wall * 0.55f;
          // A whole number of windows (2 m) and storeys along the texture, so each building
          // shows a different stretch of it (and, at night, other lit windows).
          const glm::vec2 uv0{float(r.below(8)) * 0.5f, float(r.below(4))};
          const glm::vec2 mid2 = (la + lb) * 0.5f;
          box(out.at(mid2, facade), {la.x, 0.25f, la.y}, {lb.x, h, lb.y}, rgba(wall), rgba(roof), uv0, {0.1f, 3.9f},
              area.hiddenWalls(la, lb));
          if (h > 20 && d < 150 && r.chance(0.5f)) {  // a plant room on the roof
            const glm::vec2 c = mid2 + glm::vec2(r.in(-3, 3), r.in(-3, 3));
            const float top = std::min(h + 4, course.ceiling(c - 3.0f, c + 3.0f));
            if (top > h + 1)
              box(out.at(mid2, "scenery"), {c.x - 3, h, c.y - 3}, {c.x + 3, top, c.y + 3}, rgba(roof * 1.2f),
                  rgba(roof), {0, 0}, {0, 0});
          }
        }
      // Street lamps along the block's edge near the course, lit at night.
      if (night && lit > 0 && d < 120) {
        // On the block's side nearer the course; poles only close by, where they show.
        const float e = area.distance({mid.x, a.y}) < area.distance({mid.x, b.y}) ? a.y - 1.0f : b.y + 1.0f;
        for (float s = a.x; s < b.x; s += 36.0f) {
          const glm::vec2 p{s, e};
          if (course.ceiling(p - 1.0f, p + 1.0f) < 8) continue;
          box(out.at(p, "scenery"), {p.x - 0.4f, 6.2f, p.y - 0.4f}, {p.x + 0.4f, 6.8f, p.y + 0.4f},
              glowing({1.0f, 0.85f, 0.55f}), glowing({1.0f, 0.85f, 0.55f}), {0, 0}, {0, 0});
          if (d < 40)
            box(out.at(p, "scenery"), {p.x - 0.12f, 0.25f, p.y - 0.12f}, {p.x + 0.12f, 6.2f, p.y + 0.12f},
                rgba({0.15f, 0.15f, 0.17f}), rgba({0.15f, 0.15f, 0.17f}), {0, 0}, {0, 0}, 0u);
        }
      }
    }
}

void harbour(const SceneryLayer& l, const Area& area, const CourseFootprint& course, Random& r, Sink& out) {
  const float side = l.number("side") < 0 ? -1.0f : 1.0f;
  const float reach = l.number("reach");
  const float shore = side < 0 ? area.lo.x - l.number("shore") : area.hi.x + l.number("shore");
  const float inland = shore + side * reach;
  const float z0 = area.lo.y - reach, z1 = area.hi.y + reach;
  const float quayTop = 2.4f;
  const glm::vec3 quay{0.55f, 0.54f, 0.5f};
  // The quay in pieces of about a tile, so it culls and its fog (per vertex) stays smooth.
  const float x0 = std::min(shore, inland), x1 = std::max(shore, inland);
  // Only the quay's face on the water has walls; the rest is its top.
  for (float x = x0; x < x1; x += 100.0f)
    for (float z = z0; z < z1; z += 100.0f) {
      const glm::vec2 a{x, z}, b{std::min(x + 100, x1), std::min(z + 100, z1)};
      const bool onWater = side < 0 ? b.x >= x1 : a.x <= x0;
      const unsigned hidden = onWater ? (side < 0 ? 15u & ~2u : 15u & ~8u) : 15u;
      box(out.at((a + b) * 0.5f, "concrete"), {a.x, 0, a.y}, {b.x, quayTop, b.y}, rgba(quay), rgba(quay),
          {a.x * 0.25f, 0}, {0.3f, 0.3f}, hidden);
    }
  // Container stacks in rows parallel to the quay edge, 30 to 150 m inland, along the course
  // and 150 m past its ends; a stack is one box (its containers show as the texture's seams).
  for (float off = 30; off < 150; off += 16.0f)
    for (float z = std::max(z0, area.lo.y - 150) + 20; z < std::min(z1, area.hi.y + 150) - 20; z += 13.5f) {
      if (!r.chance(l.number("containers"))) continue;
      const float x = shore + side * off;
      for (float lane : {0.0f, 3.0f, 6.0f}) {
        const glm::vec2 a{x + side * lane - 1.25f, z}, b{x + side * lane + 1.25f, z + 12.2f};
        const float top = std::min(quayTop + 2.6f * float(1 + r.below(4)), course.ceiling(a, b));
        if (top < quayTop + 2.6f) continue;
        const glm::vec3 c = vary(r, pick(r, l.palette, {0.7f, 0.2f, 0.15f}), 0.1f);
        box(out.at((a + b) * 0.5f, "container"), {a.x, quayTop, a.y}, {b.x, top, b.y}, rgba(c), rgba(c * 0.8f),
            {0, quayTop * 0.25f}, {0.2f, 0.2f}, area.hiddenWalls(a, b));
      }
    }
  // Warehouses further in.
  for (float z = z0 + 30; z < z1 - 60; z += r.in(70, 110)) {
    const float off = r.in(170, 260);
    const glm::vec2 a{shore + side * off, z}, b{shore + side * (off + r.in(40, 70)), z + r.in(35, 55)};
    const glm::vec2 la = glm::min(a, b), lb = glm::max(a, b);
    const float h = std::min(r.in(10, 18), course.ceiling(la, lb));
    if (h < quayTop + kLowest) continue;
    const glm::vec3 c = vary(r, {0.62f, 0.6f, 0.55f}, 0.1f);
    box(out.at((la + lb) * 0.5f, "container"), {la.x, quayTop, la.y}, {lb.x, h, lb.y}, rgba(c), rgba(c * 0.7f),
        {0, 0}, {0.2f, 0.2f});
  }
  // Gantry cranes on the quay edge, their booms out over the water.
  const int cranes = int(l.number("cranes"));
  for (int k = 0; k < cranes; ++k) {
    const float z = area.lo.y + (area.hi.y - area.lo.y) * (float(k) + 0.5f) / float(std::max(cranes, 1)) + r.in(-20, 20);
    const glm::vec2 a{std::min(shore, shore + side * 24), z - 8}, b{std::max(shore, shore + side * 24), z + 8};
    const glm::vec2 boomA{std::min(shore - side * 40, shore + side * 30), z - 2};
    const glm::vec2 boomB{std::max(shore - side * 40, shore + side * 30), z + 2};
    const float top = std::min(48.0f, course.ceiling(glm::min(a, boomA), glm::max(b, boomB)));
    if (top < 20) continue;
    const glm::vec3 c = k % 2 ? glm::vec3(0.85f, 0.25f, 0.15f) : glm::vec3(0.9f, 0.9f, 0.88f);
    MeshData& m = out.at({shore, z}, "paint");
    for (float lx : {a.x, b.x - 1.5f})
      for (float lz : {a.y, b.y - 1.5f})
        box(m, {lx, quayTop, lz}, {lx + 1.5f, top - 4, lz + 1.5f}, rgba(c), rgba(c), {0, 0}, {0, 0});
    box(m, {boomA.x, top - 4, boomA.y}, {boomB.x, top - 1.5f, boomB.y}, rgba(c), rgba(c), {0, 0}, {0, 0});
    box(m, {a.x, top - 4, z - 3}, {b.x, top, z + 3}, rgba(c * 0.8f), rgba(c * 0.8f), {0, 0}, {0, 0});
  }
  // Ships on the water side, clear of the course.
  const int ships = int(l.number("ships"));
  for (int k = 0, tries = 0; k < ships && tries < ships * 8; ++tries) {
    const float off = r.in(25, 260);
    const float x = shore - side * off, z = r.in(z0 + 40, z1 - 80);
    const float length = r.in(50, 110), beam = length * 0.16f;
    const glm::vec2 a{x - beam * 0.5f, z}, b{x + beam * 0.5f, z + length};
    if (course.ceiling(a - 4.0f, b + 4.0f) < 22) continue;
    ++k;
    const glm::vec3 hull = vary(r, pick(r, {{0.15f, 0.2f, 0.3f}, {0.55f, 0.12f, 0.1f}, {0.12f, 0.12f, 0.12f}}, {}), 0.1f);
    MeshData& m = out.at((a + b) * 0.5f, "paint");
    box(m, {a.x, 0, a.y}, {b.x, 7, b.y}, rgba(hull), rgba({0.45f, 0.42f, 0.38f}), {0, 0}, {0, 0});
    const float bz = a.y + length * r.in(0.08f, 0.2f);
    box(m, {a.x + 1, 7, bz}, {b.x - 1, 18, bz + length * 0.12f}, rgba({0.92f, 0.92f, 0.9f}), rgba({0.8f, 0.8f, 0.78f}),
        {0, 0}, {0, 0});
    // Deck cargo: a few containers.
    for (float cz = bz + length * 0.18f; cz < b.y - 14; cz += 13.0f) {
      const glm::vec3 c = vary(r, pick(r, l.palette, {0.2f, 0.4f, 0.7f}), 0.1f);
      box(out.at((a + b) * 0.5f, "container"), {a.x + 1.5f, 7, cz}, {b.x - 1.5f, 7 + 2.6f * (1 + r.below(2)), cz + 12.2f},
          rgba(c), rgba(c * 0.8f), {0, 0}, {0.2f, 0.2f});
    }
  }
}

std::vector<float> jittered(Random& r, int sides, float radius, float amount) {
  std::vector<float> radii(static_cast<size_t>(sides));
  for (float& x : radii) x = radius * r.in(1 - amount, 1 + amount * 0.4f);
  return radii;
}

// A stepped sandstone butte: tiers of shrinking prisms, each its own band of colour.
void butte(MeshData& m, Random& r, glm::vec2 centre, float radius, float height, const std::vector<glm::vec3>& palette) {
  const int sides = 9 + r.below(6);
  const int tiers = height > 30 ? 3 : 2;
  float y = 0, rad = radius;
  const float phase = r.in(0, kTau);
  for (int t = 0; t < tiers; ++t) {
    const float top = t == tiers - 1 ? height : y + height * r.in(0.3f, 0.45f);
    const glm::vec3 c = vary(r, pick(r, palette, {0.75f, 0.45f, 0.28f}), 0.06f);
    prism(m, centre, jittered(r, sides, rad, 0.45f), phase, y, top, rgba(c), rgba(c * 1.08f));
    y = top;
    rad *= r.in(0.62f, 0.8f);
  }
}

void mesas(const SceneryLayer& l, const Area& area, const CourseFootprint& course, Random& r, Sink& out) {
  const float reach = l.number("reach");
  const int count = int(l.number("count"));
  for (int k = 0, tries = 0; k < count && tries < count * 6; ++tries) {
    const glm::vec2 p{r.in(area.lo.x - reach, area.hi.x + reach), r.in(area.lo.y - reach, area.hi.y + reach)};
    if (area.distance(p) > reach) continue;
    const float radius = r.in(l.range("radius"));
    const float h = std::min(r.in(l.range("height")), course.ceiling(p - radius, p + radius));
    if (h < kLowest + 2) continue;
    ++k;
    butte(out.at(p, "sandstone"), r, p, radius, h, l.palette);
  }
}

void walls(const SceneryLayer& l, const Area& area, const CourseFootprint& course, Random& r, Sink& out) {
  const float distance = l.number("distance");
  for (float side : {-1.0f, 1.0f}) {
    const float x = side < 0 ? area.lo.x - distance : area.hi.x + distance;
    for (float z = area.lo.y - 350; z < area.hi.y + 350; z += r.in(28, 40)) {
      const float radius = r.in(30, 45);
      const glm::vec2 p{x + side * radius * 0.8f, z};
      const float h = std::min(r.in(l.range("height")), course.ceiling(p - radius, p + radius));
      if (h < kLowest + 2) continue;
      butte(out.at(p, "sandstone"), r, p, radius, h, l.palette);
    }
  }
}

void trees(const SceneryLayer& l, const Area& area, const CourseFootprint& course, Random& r, Sink& out) {
  const float reach = l.number("reach");
  const int count = int(l.number("count"));
  // In stands: a few dozen trees round each of a handful of centres.
  glm::vec2 stand{0};
  for (int k = 0, tries = 0; k < count && tries < count * 4; ++tries) {
    if (k % 30 == 0 || tries % 120 == 119)
      stand = {r.in(area.lo.x - reach, area.hi.x + reach), r.in(area.lo.y - reach, area.hi.y + reach)};
    const glm::vec2 p = stand + glm::vec2(r.in(-45, 45), r.in(-45, 45));
    if (area.distance(p) > reach) continue;
    const float h = std::min(r.in(l.range("height")), course.ceiling(p - 3.0f, p + 3.0f));
    if (h < kLowest) continue;
    ++k;
    const glm::vec3 green = vary(r, pick(r, l.palette, {0.16f, 0.34f, 0.16f}), 0.15f);
    MeshData& m = out.at(p, "scenery");
    const float phase = r.in(0, kTau);
    // A three-sided trunk under two five-sided cones: 16 triangles a tree.
    const glm::vec4 bark = rgba({0.3f, 0.22f, 0.14f});
    for (int side = 0; side < 3; ++side) {
      const float a0 = phase + kTau * side / 3.0f, a1 = phase + kTau * (side + 1) / 3.0f;
      const glm::vec3 p0{p.x + 0.3f * std::sin(a0), 0, p.y + 0.3f * std::cos(a0)};
      const glm::vec3 p1{p.x + 0.3f * std::sin(a1), 0, p.y + 0.3f * std::cos(a1)};
      const glm::vec3 out3 = (p0 + p1) * 0.5f - glm::vec3(p.x, 0, p.y);
      quad(m, p0, p1, p1 + glm::vec3(0, h * 0.3f, 0), p0 + glm::vec3(0, h * 0.3f, 0), out3, bark, {0, 0}, {0, 0},
           {0, 0}, {0, 0});
    }
    cone(m, {p.x, h * 0.18f, p.y}, h * 0.3f, h * 0.55f, 5, phase, rgba(green));
    cone(m, {p.x, h * 0.45f, p.y}, h * 0.22f, h * 0.55f, 5, phase + 0.6f, rgba(green * 1.12f));
  }
}

void mountains(const SceneryLayer& l, const Area& area, const CourseFootprint& course, Random& r, Sink& out) {
  const int count = int(l.number("count"));
  const float snow = l.number("snow");
  const glm::vec2 c = area.centre();
  const float half = glm::length(area.hi - area.lo) * 0.5f;
  const glm::vec3 forest = pick(r, l.palette, {0.24f, 0.36f, 0.2f});
  const glm::vec3 rock = l.palette.size() > 1 ? l.palette[1] : glm::vec3(0.45f, 0.43f, 0.42f);
  for (int k = 0; k < count; ++k) {
    const float a = kTau * (float(k) + r.in(-0.3f, 0.3f)) / float(std::max(count, 1));
    const float d = half + r.in(l.range("distance"));
    const glm::vec2 p = c + glm::vec2(std::sin(a), std::cos(a)) * d;
    const float h0 = r.in(l.range("height")), radius = h0 * r.in(0.9f, 1.3f);
    const float h = std::min(h0, course.ceiling(p - radius, p + radius));
    if (h < 10) continue;
    // Two rings (foot and shoulder) and a peak, every face flat-shaded and coloured by height.
    const int sides = 9;
    const float phase = r.in(0, kTau);
    std::vector<glm::vec3> foot(sides), shoulder(sides);
    const glm::vec3 peak{p.x + r.in(-0.1f, 0.1f) * radius, h, p.y + r.in(-0.1f, 0.1f) * radius};
    for (int i = 0; i < sides; ++i) {
      const float t = phase + kTau * float(i) / float(sides);
      const glm::vec2 dir{std::sin(t), std::cos(t)};
      const glm::vec2 f = p + dir * radius * r.in(0.8f, 1.15f);
      const glm::vec2 s = p + dir * radius * r.in(0.35f, 0.55f);
      foot[i] = {f.x, 0, f.y};
      shoulder[i] = {s.x, h * r.in(0.4f, 0.6f), s.y};
    }
    MeshData& m = out.at(p, "scenery");
    auto shade = [&](float y) {
      if (y > snow) return glm::vec3(0.93f, 0.94f, 0.97f);
      return glm::mix(forest, rock, glm::clamp(y / std::max(snow, 1.0f), 0.0f, 1.0f));
    };
    for (int i = 0; i < sides; ++i) {
      const int j = (i + 1) % sides;
      const glm::vec3 out3 = glm::vec3(foot[i].x + foot[j].x - 2 * p.x, 0, foot[i].z + foot[j].z - 2 * p.y);
      const float lowMid = (shoulder[i].y + shoulder[j].y) * 0.25f;
      const glm::vec4 low = rgba(vary(r, shade(lowMid), 0.05f));
      quad(m, foot[i], foot[j], shoulder[j], shoulder[i], glm::normalize(out3 + glm::vec3(0, radius * 0.5f, 0)), low,
           {0, 0}, {0, 0}, {0, 0}, {0, 0});
      const glm::vec4 high = rgba(vary(r, shade((shoulder[i].y + shoulder[j].y + h) / 3.0f), 0.05f));
      triangle(m, shoulder[i], shoulder[j], peak, glm::normalize(out3 + glm::vec3(0, radius, 0)), high);
    }
  }
}

}  // namespace

void CourseFootprint::add(glm::vec3 min, glm::vec3 max) {
  if (boxes_.empty()) {
    lo_ = {min.x, min.z};
    hi_ = {max.x, max.z};
  } else {
    lo_ = glm::min(lo_, glm::vec2(min.x, min.z));
    hi_ = glm::max(hi_, glm::vec2(max.x, max.z));
  }
  boxes_.push_back({min, max});
}

float CourseFootprint::ceiling(glm::vec2 a, glm::vec2 b) const {
  const glm::vec2 lo = glm::min(a, b) - kMargin, hi = glm::max(a, b) + kMargin;
  float top = kNoCeiling;
  for (const Box& box : boxes_)
    if (box.max.x >= lo.x && box.min.x <= hi.x && box.max.z >= lo.y && box.min.z <= hi.y)
      top = std::min(top, box.min.y - kClearance);
  return top;
}

std::vector<SceneryBatch> buildScenery(const SceneryPreset& preset, const CourseFootprint& course, uint32_t seed) {
  Sink out;
  const Area area{course.min(), course.max()};
  for (size_t i = 0; i < preset.layers.size(); ++i) {
    const SceneryLayer& l = preset.layers[i];
    Random r(uint64_t(seed) * 131 + i);
    if (l.kind == "blocks") blocks(l, area, course, r, out);
    else if (l.kind == "harbour") harbour(l, area, course, r, out);
    else if (l.kind == "mesas") mesas(l, area, course, r, out);
    else if (l.kind == "walls") walls(l, area, course, r, out);
    else if (l.kind == "trees") trees(l, area, course, r, out);
    else if (l.kind == "mountains") mountains(l, area, course, r, out);
  }
  return out.take();
}

const std::vector<std::string>& sceneryMaterials() {
  static const std::vector<std::string> names{"concrete", "facade", "facade-night", "scenery",
                                              "container", "paint", "sandstone"};
  return names;
}

}  // namespace sky
