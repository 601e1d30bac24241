// SPDX-License-Identifier: MIT
#include <set>

#include <gtest/gtest.h>

#include "platform/render/icons/icon_set.h"
#include "platform/render/procedural_content.h"

namespace {

// Checks the vector icons as plain geometry, without drawing them. The first test looks up a fixed
// list of names and walks every path's points, using cross() for a fill's area and crosses() for
// edges that cut through each other. The second fills a library and compares the icons'
// coordinates with one another.
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Proper crossing of segments ab and cd (shared end points do not count).
bool crosses(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  // d1 and d2 tell on which side of ab the points c and d lie, d3 and d4 the same for a and b
  // against cd. For (0,0)-(1,1) and (0,1)-(1,0) they are 1, -1, -1, 1: opposite signs in both
  // pairs, so the segments cross.
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a), d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 1e-6f && d2 < -1e-6f) || (d1 < -1e-6f && d2 > 1e-6f)) &&
         ((d3 > 1e-6f && d4 < -1e-6f) || (d3 < -1e-6f && d4 > 1e-6f));
}

const char* const kNames[] = {
    "icon-play", "icon-pause", "icon-home", "icon-restart", "icon-next", "icon-prev", "icon-sound-on",
    "icon-sound-off", "icon-coin", "icon-lock", "icon-garage", "icon-trophy", "icon-star", "icon-throttle",
    "icon-brake", "icon-left", "icon-right", "icon-nitro", "icon-handbrake", "icon-steering-wheel",
    "icon-buttons", "icon-video", "icon-close", "icon-gift", "icon-calendar", "icon-camera",
    "icon-leaderboard", "icon-achievements", "icon-quit", "icon-settings", "icon-shop", "icon-check"};

TEST(VectorIcons, EveryNameResolvesToShapesInsideItsBox) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const sky::VectorIcon* icon = sky::findIcon(name);
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->paths.empty());
    for (const auto& path : icon->paths) {
      EXPECT_GE(path.points.size(), path.filled ? 3u : 2u);
      EXPECT_GT(path.color.a, 0.0f);
      if (!path.filled) {
        EXPECT_GT(path.strokeWidth, 0.0f);
      }
      for (auto p : path.points) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 1.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 1.0f);
      }
      if (!path.filled) continue;
      // Fills have area and do not cross themselves.
      float area = 0;
      const size_t n = path.points.size();
      // Shoelace sum, with % n closing the outline. Its sign depends on the winding, hence the
      // abs() below.
      for (size_t i = 0; i < n; ++i) area += cross(path.points[i], path.points[(i + 1) % n]) * 0.5f;
      EXPECT_GT(std::abs(area), 1e-3f);
      // Edges that share a corner are left out: j starts two past i, and the pair of first and
      // last edge is skipped because both touch point 0.
      for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
          if (i == 0 && j == n - 1) continue;
          EXPECT_FALSE(crosses(path.points[i], path.points[(i + 1) % n], path.points[j], path.points[(j + 1) % n]))
              << "edges " << i << " and " << j;
        }
    }
  }
  EXPECT_EQ(sky::findIcon("icon-missing"), nullptr);
}

TEST(VectorIcons, RegistersEveryIconAndNoTwoLookTheSame) {
  sky::IconLibrary library;
  sky::registerVectorIcons(library);
  EXPECT_EQ(library.names(), sky::iconNames());
  std::set<std::vector<float>> looks;
  for (const auto& name : sky::iconNames()) {
    const sky::VectorIcon* icon = library.get(name);
    ASSERT_NE(icon, nullptr) << name;
    std::vector<float> flat;
    for (const auto& path : icon->paths)
      for (auto p : path.points) flat.insert(flat.end(), {p.x, p.y});
    // Only coordinates are compared, so icons differing just in colour, stroke width or fill count
    // as the same look and shrink the set.
    looks.insert(flat);
  }
  EXPECT_EQ(looks.size(), sky::iconNames().size());
  EXPECT_GE(sky::iconNames().size(), std::size(kNames));
}

}  // namespace
