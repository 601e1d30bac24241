// SPDX-License-Identifier: MIT
#pragma once
// Building blocks for icons, all in unit-box coordinates (y down).
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/vector_icon.h"

namespace sky::icons {

inline const glm::vec4 white{1, 1, 1, 1};
inline const glm::vec4 dark{0.1f, 0.1f, 0.12f, 1};    ///< detail drawn over a white shape
inline const glm::vec4 gold{1.0f, 0.8f, 0.2f, 1};
inline const glm::vec4 deepGold{0.8f, 0.55f, 0.1f, 1};
inline const glm::vec4 flame{1.0f, 0.45f, 0.1f, 1};
inline const glm::vec4 flameCore{1.0f, 0.85f, 0.3f, 1};

/// Filled polygon through `points`.
IconPath fill(std::vector<glm::vec2> points, glm::vec4 color = white);
/// Open polyline of the given width.
IconPath line(std::vector<glm::vec2> points, float width = 0.08f, glm::vec4 color = white);
/// Filled circle approximated by `segments` points.
IconPath disc(glm::vec2 centre, float radius, glm::vec4 color = white, int segments = 24);
/// Circle outline of the given width.
IconPath ring(glm::vec2 centre, float radius, float width = 0.08f, glm::vec4 color = white, int segments = 28);
/// Arc from angle a0 to a1 (radians, 0 = +x, growing clockwise on screen), open stroke.
IconPath arc(glm::vec2 centre, float radius, float a0, float a1, float width = 0.08f, glm::vec4 color = white);
/// Filled rectangle with rounded corners.
IconPath roundRect(glm::vec2 min, glm::vec2 max, float rounding, glm::vec4 color = white);
/// Points of a star with `tips` points between radii outer and inner, first tip straight up.
std::vector<glm::vec2> starPoints(glm::vec2 centre, float outer, float inner, int tips = 5);

}  // namespace sky::icons
