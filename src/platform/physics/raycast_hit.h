// SPDX-License-Identifier: MIT
#pragma once
// The nearest hit a ray cast reports.
#include <glm/glm.hpp>

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  glm::vec3 point{0.0f};    ///< world position of the hit (m)
  glm::vec3 normal{0.0f};   ///< unit surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;    ///< from the ray's origin to the hit (m)
  Collider* collider = nullptr;    ///< the collider hit
  Rigidbody* rigidbody = nullptr;  ///< the rigid body it belongs to, or nullptr for a static collider

  /// Object of the collider hit.
  GameObject* gameObject() const;
  /// Transform of the collider's object.
  Transform* transform() const;
  /// Transform of the top-most ancestor of the collider's object (its root).
  Transform* root() const;
};

}  // namespace sky
