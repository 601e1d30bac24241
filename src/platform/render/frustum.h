// SPDX-License-Identifier: MIT
#pragma once
// View-volume planes for culling bounding spheres.
#include <array>

#include <glm/glm.hpp>

namespace sky {

class Frustum {
 public:
  /// Planes of the clip volume of `viewProjection` (GL conventions, z in -w..w).
  explicit Frustum(const glm::mat4& viewProjection) {
    const glm::mat4 m = glm::transpose(viewProjection);
    planes_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
  }
  /// False only when the sphere lies wholly outside one plane.
  bool intersectsSphere(glm::vec3 centre, float radius) const {
    for (const glm::vec4& p : planes_)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace sky
