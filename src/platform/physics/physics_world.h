// SPDX-License-Identifier: MIT
#pragma once
// The physics world of one scene, on Bullet. The engine steps it after every
// behaviour's FixedUpdate (SceneSystem::physicsStep); trigger and collision
// events go out afterwards on the main thread (afterPhysicsStep), once per
// entry. One step, in order:
//   1. structure: colliders, bodies and wheels added, removed, switched or re-parented
//      since the last step join or leave Bullet (compound shapes are rebuilt here)
//   2. sync in: transforms written by code teleport bodies, kinematic bodies and static
//      colliders follow their transforms, settings and pending forces reach Bullet
//   3. wheels: each enabled WheelCollider finds the ground and applies its forces
//   4. Bullet steps `dt`
//   5. sync out: rotation locks and drag, poses written back to transforms, interpolation
//   6. contacts: trigger overlaps and touching pairs are compared with the last step's;
//      new ones are queued as events for afterPhysicsStep
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/raycast_hit.h"

class btDiscreteDynamicsWorld;

namespace sky {

class Rigidbody;
class WheelCollider;
namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< (m/s²)
  /// Whether ray casts report trigger colliders (one setting for every query of this world).
  bool queriesHitTriggers = false;
  /// Builds MeshCollider triangles from a mesh name; empty: only explicit triangles work.
  MeshSource meshSource;

  /// Nearest hit of a ray from `origin` along `direction` (need not be unit) within `maxDistance`
  /// (m), against colliders whose object's layer is in `layerMask`, skipping `ignoreBody`'s colliders.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    int layerMask = kDefaultRaycastLayers,
                                    const Rigidbody* ignoreBody = nullptr) const;
  /// First hit of a sphere of `radius` (m) swept from `origin` along `direction` within `maxDistance`:
  /// `distance` is how far the centre travels before the sphere touches, `point` the contact. A
  /// sphere that starts touching something is not reported for it. Same filters as `raycast`.
  std::optional<RaycastHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                       int layerMask = kDefaultRaycastLayers,
                                       const Rigidbody* ignoreBody = nullptr) const;

  void physicsStep(float dt) override;
  void afterPhysicsStep() override;

  Scene& scene() const { return *scene_; }
  /// Steps simulated so far.
  long steps() const { return steps_; }
  /// The Bullet world underneath, for tools and benchmarks that add raw Bullet objects.
  btDiscreteDynamicsWorld& bulletWorld() const;

  // Registration, called by the components as they go live and stop.
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void add(WheelCollider& w);
  void remove(WheelCollider& w);
  /// Marks a collider's shape for a rebuild at the next step.
  void markDirty(Collider& c);

 private:
  Scene* scene_;
  long steps_ = 0;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

/// The physics world of the scene a component lives in, or nullptr when the scene has none.
PhysicsWorld* physicsWorldOf(const Component& c);

}  // namespace sky
