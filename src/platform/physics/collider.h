// SPDX-License-Identifier: MIT
#pragma once
// Collision shapes on scene objects. A collider belongs to the nearest rigid
// body on its object or above it (colliders on child objects compound into
// that body); a collider with no rigid body above it is static. Moving a
// static collider's transform moves it at the next physics step.
//
// Shapes take the object's world scale when they are built (enable, or any
// change to the colliders of the same body); a later scale change needs a
// disable/enable to take effect.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class btCollisionShape;

namespace sky {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderProxy;
struct WorldImpl;
}

class Collider : public Component {
 public:
  Collider() = default;
  /// Copies settings only; the copy joins a world when its object goes live.
  Collider(const Collider& o)
      : Component(o), isTrigger(o.isTrigger), friction(o.friction), bounciness(o.bounciness) {}
  ~Collider() override;

  bool isTrigger = false;   ///< a volume that reports entries instead of pushing back
  float friction = 0.6f;    ///< Coulomb friction coefficient (0 = ice, 1 = rubber on concrete)
  float bounciness = 0.0f;  ///< restitution (0 = no bounce, 1 = full bounce)

  /// Nearest Rigidbody on this object or an ancestor, or nullptr (a static collider).
  Rigidbody* attachedRigidbody() const;
  /// Marks the shape for a rebuild at the next physics step (after changing its size fields).
  void rebuild();

  static void reflect(Reflect<Collider>& r);

  /// Builds the Bullet shape at world scale `scale`; nullptr when the shape has no volume.
  /// Internal to the physics world; `dynamicBody` is true when it will move as a dynamic body.
  virtual btCollisionShape* createShape(glm::vec3 scale, bool dynamicBody) const = 0;
  /// Centre of the shape built by createShape, in the object's frame before scaling (m).
  virtual glm::vec3 shapeCenter() const { return glm::vec3(0.0f); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::ColliderProxy;
  friend struct physics_detail::WorldImpl;
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderProxy* proxy_ = nullptr;
};

/// An axis-aligned box in the object's frame.
class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  ///< box centre in the object's frame (m)
  glm::vec3 size{1.0f};    ///< full edge lengths (m)

  btCollisionShape* createShape(glm::vec3 scale, bool dynamicBody) const override;
  glm::vec3 shapeCenter() const override { return center; }
  static void reflect(Reflect<BoxCollider>& r);
};

/// A sphere in the object's frame; the largest scale axis scales the radius.
class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  ///< sphere centre in the object's frame (m)
  float radius = 0.5f;     ///< (m)

  btCollisionShape* createShape(glm::vec3 scale, bool dynamicBody) const override;
  glm::vec3 shapeCenter() const override { return center; }
  static void reflect(Reflect<SphereCollider>& r);
};

/// A capsule along one of the object's axes.
class CapsuleCollider : public Collider {
 public:
  glm::vec3 center{0.0f};  ///< capsule centre in the object's frame (m)
  float radius = 0.5f;     ///< (m)
  float height = 2.0f;     ///< full length including both caps (m); never below 2 × radius
  int direction = 1;       ///< axis of the capsule: 0 = x, 1 = y, 2 = z

  btCollisionShape* createShape(glm::vec3 scale, bool dynamicBody) const override;
  glm::vec3 shapeCenter() const override { return center; }
  static void reflect(Reflect<CapsuleCollider>& r);
};

/// The convex hull of a point set in the object's frame.
class ConvexCollider : public Collider {
 public:
  std::vector<glm::vec3> points;  ///< hull points in the object's frame (m); at least 4 for a volume

  btCollisionShape* createShape(glm::vec3 scale, bool dynamicBody) const override;
  static void reflect(Reflect<ConvexCollider>& r);
};

/// Triangles a mesh source hands out for a mesh name.
struct CollisionMesh {
  std::vector<glm::vec3> vertices;  ///< object-frame positions (m)
  std::vector<int> indices;         ///< three per triangle, into `vertices`
};
/// Builds the triangles of a named procedural mesh with its shape parameters; false when unknown.
using MeshSource = std::function<bool(std::string_view mesh, const std::vector<float>& params, CollisionMesh& out)>;

/// A triangle mesh: static ground, walls, ramps, loops. Keep single pieces to a few hundred
/// metres: the simulation runs in single precision. On a dynamic rigid body the mesh is
/// used as its convex hull (moving concave meshes only work on static or kinematic objects).
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;  ///< object-frame positions (m); used when `mesh` is empty
  std::vector<int> indices;         ///< three per triangle
  std::string mesh;                 ///< procedural mesh name, built by the world's mesh source
  std::vector<float> params;        ///< shape parameters handed to the mesh source with `mesh`

  btCollisionShape* createShape(glm::vec3 scale, bool dynamicBody) const override;
  static void reflect(Reflect<MeshCollider>& r);

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldImpl;
  mutable CollisionMesh built_;  // triangles of `mesh` once the world's source has built them
};

}  // namespace sky
