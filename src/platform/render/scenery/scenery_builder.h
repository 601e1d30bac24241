// SPDX-License-Identifier: MIT
#pragma once
// Generates the landscape of a scenery description around a course: city blocks, a harbour,
// canyon mesas and walls, forest, a mountain ring. Everything stays below the course with room
// to spare, so a rider never meets scenery; the same description, course and seed give the same
// meshes on every run.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh_data.h"
#include "platform/render/scenery/scenery_preset.h"

namespace sky {

/// Where the course is, seen from above: the lowest underside of the course over each cell of
/// a grid in the scenery's frame (y = 0 the ground).
class CourseFootprint {
 public:
  static constexpr float kCell = 8.0f;        ///< grid cell side (m)
  static constexpr float kMargin = 10.0f;     ///< kept clear round the course's boxes (m)
  static constexpr float kClearance = 6.0f;   ///< scenery stays this far below the course (m)

  /// Adds a box the course occupies (scenery frame, m).
  void add(glm::vec3 min, glm::vec3 max);
  bool empty() const { return boxes_.empty(); }
  /// Course boxes' extent seen from above, without the margin (x, z); zero when empty.
  glm::vec2 min() const { return lo_; }
  glm::vec2 max() const { return hi_; }
  /// Highest top scenery may have over the rectangle (x0, z0)..(x1, z1); a large number where
  /// no course is near.
  float ceiling(glm::vec2 a, glm::vec2 b) const;

 private:
  struct Box {
    glm::vec3 min, max;
  };
  std::vector<Box> boxes_;
  glm::vec2 lo_{0}, hi_{0};
};

/// One mesh of the landscape, drawn with one material.
struct SceneryBatch {
  std::string material;
  MeshData mesh;
};

/// Builds the layers of `preset` round `course`; batches are split into tiles so the renderer
/// can cull the ones out of view, and a tile holds one batch a material.
std::vector<SceneryBatch> buildScenery(const SceneryPreset& preset, const CourseFootprint& course, uint32_t seed);

/// Material names the builder uses (for the content check and the renderer's library).
const std::vector<std::string>& sceneryMaterials();

}  // namespace sky
