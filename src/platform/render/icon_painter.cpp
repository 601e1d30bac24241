// SPDX-License-Identifier: MIT
#include "platform/render/icon_painter.h"

#include <imgui.h>

#include <algorithm>

namespace sky {

namespace {

// Cuts filled icon outlines into triangles and writes them, along with stroked paths, into an
// ImGui draw list. Painting triangulates an icon's fills the first time its name is seen and
// stores indices rather than positions, so the same triangles serve at whatever size and tint the
// icon is drawn.
float cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Points on an edge count as inside, so a vertex touching a candidate ear blocks it.
bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

ImU32 toColor(glm::vec4 c) {
  c = glm::clamp(c, 0.0f, 1.0f);
  return IM_COL32(int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), int(c.a * 255 + 0.5f));
}

}  // namespace

std::vector<int> triangulate(const std::vector<glm::vec2>& polygon) {
  std::vector<int> out;
  const int n = static_cast<int>(polygon.size());
  if (n < 3) return out;
  // Work counter-clockwise (positive area in these axes).
  float area = 0;
  for (int i = 0; i < n; ++i) area += cross({0, 0}, polygon[i], polygon[(i + 1) % n]);
  std::vector<int> ring(n);
  // A negative area means the outline runs the other way, so the ring is reversed and convex
  // corners test positive below.
  for (int i = 0; i < n; ++i) ring[i] = area >= 0 ? i : n - 1 - i;
  int guard = 2 * n;  // a self-crossing outline would loop forever; stop and keep what we have
  while (ring.size() > 3 && guard-- > 0) {
    const int m = static_cast<int>(ring.size());
    for (int i = 0; i < m; ++i) {
      const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
      const glm::vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
      if (cross(a, b, c) <= 0) continue;  // reflex corner
      bool empty = true;
      for (int k : ring)
        if (k != ia && k != ib && k != ic && inside(polygon[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + i);
      break;
    }
  }
  // If the guard ran out, more than three corners remain and that remainder is left out.
  if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

void IconPainter::paint(ImDrawList& list, const std::string& name, const VectorIcon& icon, glm::vec2 min,
                        glm::vec2 max, glm::vec4 tint) {
  auto& cache = triangles_[name];
  // Only the path count is compared, so a name has to keep the same outlines. Strokes get an empty
  // entry to keep cache[i] in step with paths[i].
  if (cache.size() != icon.paths.size()) {
    cache.clear();
    for (const IconPath& p : icon.paths) cache.push_back(p.filled ? triangulate(p.points) : std::vector<int>{});
  }
  // Icons keep their proportions: a square centred in the box.
  const float side = std::min(max.x - min.x, max.y - min.y);
  const glm::vec2 size{side, side};
  // A box from (0,0) to (100,60) gives side 60, drawn from x 20 to 80.
  min = (min + max) * 0.5f - size * 0.5f;
  auto at = [&](glm::vec2 u) { return ImVec2(min.x + u.x * size.x, min.y + u.y * size.y); };
  for (size_t i = 0; i < icon.paths.size(); ++i) {
    const IconPath& path = icon.paths[i];
    const ImU32 col = toColor(path.color * tint);
    if (path.points.size() < 2) continue;
    if (path.filled) {
      const std::vector<int>& tri = cache[i];
      if (tri.empty()) continue;
      list.PrimReserve(static_cast<int>(tri.size()), static_cast<int>(tri.size()));
      const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
      for (int k : tri) {
        // The index has to be written first, because writing the vertex advances _VtxCurrentIdx.
        list.PrimWriteIdx(static_cast<ImDrawIdx>(list._VtxCurrentIdx));
        list.PrimWriteVtx(at(path.points[k]), white, col);
      }
    } else {
      for (glm::vec2 p : path.points) list.PathLineTo(at(p));
      list.PathStroke(col, path.closed ? ImDrawFlags_Closed : ImDrawFlags_None, std::max(1.0f, path.strokeWidth * side));
    }
  }
}

}  // namespace sky
