// SPDX-License-Identifier: MIT
#pragma once
// What a collision-enter event tells each side about the other.
#include <glm/glm.hpp>
#include <vector>

namespace sky {

class Collider;
class GameObject;
class Rigidbody;

/// One point of contact between two colliders.
struct ContactPoint {
  glm::vec3 point{0.0f};   ///< world position (m)
  glm::vec3 normal{0.0f};  ///< unit world normal, pointing from the other collider towards this side
};

/// Handed to Behaviour::OnCollisionEnter; describes the other side of the contact.
struct Collision {
  Collider* collider = nullptr;       ///< the other side's collider
  Rigidbody* rigidbody = nullptr;     ///< its rigid body, or nullptr for a static collider
  GameObject* gameObject = nullptr;   ///< the object of that collider
  glm::vec3 relativeVelocity{0.0f};   ///< other side's velocity minus this side's, before the step (m/s)
  std::vector<ContactPoint> contacts; ///< contact points of this pair in the step that began the touch
};

}  // namespace sky
