// SPDX-License-Identifier: MIT
#include "platform/core/register_core.h"

#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/particle_system.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

#include <limits>

namespace sky {

// Registers the core component types under their names, and computes a mesh renderer's world
// bounds as the axis-aligned box around its eight transformed local corners, which for a rotated
// object can be larger than the mesh needs.
void MeshRenderer::worldBounds(glm::vec3& min, glm::vec3& max) const {
  glm::mat4 m = transform().localToWorld();
  min = glm::vec3(std::numeric_limits<float>::max());
  max = -min;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick max over min on x, y and z: 5 gives max, min, max.
    glm::vec3 corner{i & 1 ? localBoundsMax.x : localBoundsMin.x, i & 2 ? localBoundsMax.y : localBoundsMin.y,
                     i & 4 ? localBoundsMax.z : localBoundsMin.z};
    glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
    min = glm::min(min, w);
    max = glm::max(max, w);
  }
}

void registerCoreTypes(TypeRegistry& types) {
  types.add<AudioSource>("AudioSource");
  types.add<Camera>("Camera");
  types.add<Light>("Light");
  types.add<MeshRenderer>("MeshRenderer");
  types.add<ParticleSystem>("ParticleSystem");
}

}  // namespace sky
