// SPDX-License-Identifier: MIT
#pragma once
// Draws a named mesh with a named material at its object's pose. Meshes are
// procedural (built from `params` by the renderer's mesh library) or the
// procedural mesh a behaviour fills (see ProceduralMesh).
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class MeshRenderer : public Component {
 public:
  std::string mesh;       ///< mesh library name ("box", "wheel", "ramp", ...)
  std::string material;   ///< material name ("concrete", "asphalt", "paint", ...)
  glm::vec4 color{1, 1, 1, 1};  ///< tint (linear RGBA)
  std::vector<float> params;    ///< shape parameters the mesh builder reads (m, counts)
  bool castShadows = true;
  glm::vec3 localBoundsMin{-0.5f};  ///< mesh bounding box in the object's frame (m); the renderer
  glm::vec3 localBoundsMax{0.5f};   ///< sets it from the built mesh, content may preset it

  /// World-space axis-aligned box around the mesh (the eight corners transformed).
  void worldBounds(glm::vec3& min, glm::vec3& max) const;

  static void reflect(Reflect<MeshRenderer>& r) {
    SKY_FIELD(r, mesh).names("mesh");
    SKY_FIELD(r, material).names("material");
    SKY_FIELD(r, color);
    SKY_FIELD(r, params);
    SKY_FIELD(r, castShadows);
    SKY_FIELD(r, localBoundsMin);
    SKY_FIELD(r, localBoundsMax);
  }
};

}  // namespace sky
