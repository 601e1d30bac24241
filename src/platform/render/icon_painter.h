// SPDX-License-Identifier: MIT
#pragma once
// Paints vector icons into an ImGui draw list: concave fills are cut into triangles once and cached.
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/vector_icon.h"

struct ImDrawList;

namespace sky {

/// Ear-clipping triangulation of a simple polygon; three indices a triangle (empty if degenerate).
std::vector<int> triangulate(const std::vector<glm::vec2>& polygon);

class IconPainter {
 public:
  /// Draws `icon` into the pixel box `min`..`max` (origin top-left), tinted by `tint`.
  void paint(ImDrawList& list, const std::string& name, const VectorIcon& icon, glm::vec2 min, glm::vec2 max,
             glm::vec4 tint);

 private:
  std::map<std::string, std::vector<std::vector<int>>> triangles_;  // per icon, per path
};

}  // namespace sky
