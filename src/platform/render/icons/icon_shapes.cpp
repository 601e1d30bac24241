// SPDX-License-Identifier: MIT
#include "platform/render/icons/icon_shapes.h"

#include <algorithm>
#include <cmath>

namespace sky::icons {
namespace {
// Turns simple shapes into icon paths by sampling points along their outlines. The filled shapes
// end in fill() and the open strokes in line(), while ring() takes a disc's outline and switches
// it to a closed stroke.
constexpr float tau = 6.28318530718f;
}

IconPath fill(std::vector<glm::vec2> points, glm::vec4 color) {
  IconPath p;
  p.points = std::move(points);
  p.color = color;
  return p;
}

IconPath line(std::vector<glm::vec2> points, float width, glm::vec4 color) {
  IconPath p;
  p.points = std::move(points);
  p.filled = false;
  p.closed = false;
  p.strokeWidth = width;
  p.color = color;
  return p;
}

IconPath disc(glm::vec2 centre, float radius, glm::vec4 color, int segments) {
  std::vector<glm::vec2> pts;
  // Stops before the full turn, as the last point would repeat the first.
  for (int i = 0; i < segments; ++i) {
    const float a = tau * float(i) / float(segments);
    pts.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  return fill(std::move(pts), color);
}

IconPath ring(glm::vec2 centre, float radius, float width, glm::vec4 color, int segments) {
  IconPath p = disc(centre, radius, color, segments);
  p.filled = false;
  p.closed = true;
  p.strokeWidth = width;
  return p;
}

IconPath arc(glm::vec2 centre, float radius, float a0, float a1, float width, glm::vec4 color) {
  // A full turn gets 32 segments: a sweep of 0.6 pi needs 9.6, rounded up to 10. Very short arcs
  // still get 3.
  const int segments = std::max(3, int(std::ceil(std::abs(a1 - a0) / tau * 32)));
  std::vector<glm::vec2> pts;
  // Both ends are included, so 10 segments make 11 points.
  for (int i = 0; i <= segments; ++i) {
    const float a = a0 + (a1 - a0) * float(i) / float(segments);
    pts.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  return line(std::move(pts), width, color);
}

IconPath roundRect(glm::vec2 min, glm::vec2 max, float rounding, glm::vec4 color) {
  // Limited to half the shorter side so corners cannot overlap: a bar 0.1 wide asking for 0.08
  // gets 0.05.
  rounding = std::min({rounding, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f});
  std::vector<glm::vec2> pts;
  const glm::vec2 corners[4] = {{max.x - rounding, min.y + rounding}, {max.x - rounding, max.y - rounding},
                                {min.x + rounding, max.y - rounding}, {min.x + rounding, min.y + rounding}};
  // Quarter circles clockwise on screen, starting at the top-right corner.
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= 4; ++i) {
      // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90, and so on.
      const float a = tau * (float(c) - 1 + float(i) / 4.0f) / 4.0f;
      pts.push_back(corners[c] + rounding * glm::vec2(std::cos(a), std::sin(a)));
    }
  return fill(std::move(pts), color);
}

std::vector<glm::vec2> starPoints(glm::vec2 centre, float outer, float inner, int tips) {
  std::vector<glm::vec2> pts;
  for (int i = 0; i < tips * 2; ++i) {
    // With y down, -tau / 4 points up; five tips give ten points 36 degrees apart, alternating
    // outer and inner.
    const float a = -tau / 4 + tau * float(i) / float(tips * 2);
    const float r = i % 2 ? inner : outer;
    pts.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return pts;
}

}  // namespace sky::icons
