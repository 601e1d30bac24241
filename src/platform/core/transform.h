// SPDX-License-Identifier: MIT
#pragma once
// Position, rotation and scale of a scene object, local to its parent.
//
// Axes: x right, y up, z forward. Rotations compose as glm quaternions acting on
// column vectors; Euler angles are degrees applied z, then x, then y (see
// platform/math/rotation.h). World values are derived from the parent chain and
// kept until a local value or a parent in the chain changes (the change stamps
// below), so one source of truth stays the local values.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace sky {

class GameObject;

/// Which frame a translation or rotation is expressed in.
enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }
  /// The owner's lifetime token, so Ref<Transform> nulls with its object.
  const std::shared_ptr<Lifetime>& lifetimeToken() const;

  // Local values, relative to the parent.
  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    touch();
  }
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    touch();
  }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touch();
  }
  /// Local Euler angles in degrees, each in 0..360.
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(glm::vec3 degrees);

  // World values.
  glm::vec3 position() const;
  void setPosition(glm::vec3 p);
  glm::quat rotation() const;
  void setRotation(glm::quat q);
  /// World Euler angles in degrees, each in 0..360.
  glm::vec3 eulerAngles() const;
  void setEulerAngles(glm::vec3 degrees);
  /// Approximate world scale (product of the chain's scales).
  glm::vec3 lossyScale() const;
  void setPositionAndRotation(glm::vec3 p, glm::quat q);

  glm::vec3 forward() const;  ///< world +z of this object
  glm::vec3 up() const;       ///< world +y
  glm::vec3 right() const;    ///< world +x

  /// Moves by `delta`, in this object's own axes (Self) or world axes (World).
  void translate(glm::vec3 delta, Space space = Space::Self);
  /// Rotates by Euler angles in degrees, about own axes (Self) or world axes (World).
  void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  /// Rotates about `axis` by `degrees`.
  void rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  /// Turns forward towards `target` keeping up close to `worldUp`.
  void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;
  glm::vec3 transformDirection(glm::vec3 local) const;  ///< rotation only
  glm::vec3 inverseTransformDirection(glm::vec3 world) const;
  glm::vec3 transformVector(glm::vec3 local) const;  ///< rotation and scale

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;

  // Hierarchy (mirrors the owner's).
  Transform* parent() const;
  /// Re-parents; with `keepWorld` the world pose stays, else the local values stay.
  void setParent(Transform* parent, bool keepWorld = true);
  int childCount() const;
  Transform* child(int index) const;
  Transform* root() const;
  /// Finds a descendant by a slash-separated path of names ("Body/Wheel").
  Transform* find(std::string_view path) const;

  // Change stamps, so code that mirrors world poses can skip objects that have not moved.
  /// The stamp the next change will be later than: read it when taking a copy of world values.
  static std::uint64_t currentStamp() { return stamps_; }
  /// Whether this transform's world values may differ from when `stamp` was read (a local
  /// value or the parent of this transform or of one above it changed since).
  bool changedSince(std::uint64_t stamp) const;

 private:
  void touch() { changed_ = ++stamps_; }
  // The world matrix's columns (rotation with scale, then translation) and the world rotation,
  // each kept with the stamp it was taken at: a pose is read several times a physics step
  // between changes, and the chain's products are the costly part of the read.
  const glm::vec3* worldColumns() const;
  // The same once something in the chain changed: brings the levels above up to date first.
  const glm::vec3* freshColumns() const;

  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  std::uint64_t changed_ = ++stamps_;  // stamp of the last change to the local values or the parent
  mutable glm::vec3 worldCols_[4]{};
  mutable std::uint64_t worldColsAt_ = 0;  // 0: not taken yet (every stamp is later)
  mutable glm::quat worldRot_{1, 0, 0, 0};
  mutable std::uint64_t worldRotAt_ = 0;
  // One count for every scene and world, on the main thread like all scene state.
  static inline std::uint64_t stamps_ = 0;
  friend class GameObject;
  friend class Scene;
};

}  // namespace sky
