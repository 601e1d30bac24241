// SPDX-License-Identifier: MIT
#pragma once
// A mesh a behaviour builds at run time (skid marks): it replaces whole arrays, and a
// MeshRenderer on the same object draws it (its `mesh` name is then ignored).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class ProceduralMesh : public Component {
 public:
  std::vector<glm::vec3> vertices;   ///< positions in the object's space (m)
  std::vector<glm::vec3> normals;    ///< one per vertex, or empty for computed normals
  std::vector<glm::vec4> tangents;   ///< one per vertex or empty (xyz direction, w handedness)
  std::vector<int> triangles;        ///< three vertex indices a triangle
  std::vector<glm::vec4> colors;     ///< one per vertex or empty (white)
  std::vector<glm::vec2> uv;         ///< one per vertex or empty

  /// Call after replacing arrays, so the renderer uploads them again before the next frame.
  void markChanged() { ++revision_; }
  /// Empties every array.
  void clear();
  /// Bumped by markChanged; the renderer re-uploads when it differs from what it drew.
  uint64_t revision() const { return revision_; }

  static void reflect(Reflect<ProceduralMesh>& r) {
    SKY_FIELD(r, vertices);
    SKY_FIELD(r, normals);
    SKY_FIELD(r, tangents);
    SKY_FIELD(r, triangles).range(0, std::numeric_limits<int>::max());
    SKY_FIELD(r, colors);
    SKY_FIELD(r, uv);
  }

 private:
  uint64_t revision_ = 1;
};

/// Registers the render area's data components (ProceduralMesh, Scenery).
void registerRenderTypes(TypeRegistry& types);

}  // namespace sky
