// SPDX-License-Identifier: MIT
#pragma once
// A ragdoll joint: holds this object's rigid body to `connectedBody` at this object's
// origin (where rig bones have their joint) and keeps its turn relative to that body
// within a cone and twist, or on a hinge with a range. Limits count from the pose the
// two bodies have when the joint is created (the rig's rest pose: limbs straight).
//
// It works on the bodies' velocities before each physics step (a soft constraint:
// a share of the gap is closed per step), through the public body API only, so it
// survives bodies switching between kinematic and dynamic, colliders switching on and
// off, and either body going away. Nothing happens while this object's body is
// kinematic, so an inert ragdoll costs a component lookup per step.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace sky {

class Rigidbody;

class RagdollJoint : public Behaviour {
 public:
  Ref<Rigidbody> connectedBody;     ///< the parent bone's body; kinematic ones hold like a wall
  glm::vec3 twistAxis{0, -1, 0};    ///< the bone's own axis in this object's frame (limbs hang along -y)
  float swingLimit = 45.0f;         ///< cone half-angle the twist axis may leave its rest direction by (degrees)
  float twistLimit = 20.0f;         ///< turn about the twist axis allowed either way (degrees)
  bool hinge = false;               ///< turn only about hingeAxis (knees, elbows) instead of a cone
  glm::vec3 hingeAxis{1, 0, 0};     ///< hinge axis in this object's frame
  float minAngle = 0.0f;            ///< hinge range from the rest pose, about hingeAxis (degrees)
  float maxAngle = 120.0f;          ///< (degrees)
  float stiffness = 0.3f;           ///< share of a gap or limit overshoot closed per step (0..1)

  void Awake() override;
  void FixedUpdate() override;

  /// Distance between the joint's two anchor points now (m): 0 when the joint is held.
  float gap() const;
  /// Rotation of this body from its rest pose relative to the connected body.
  glm::quat relativeTurn() const;

  static void reflect(Reflect<RagdollJoint>& r);

 private:
  void holdAnchor(Rigidbody& a, Rigidbody& b, float dt) const;
  void limitTurn(Rigidbody& a, Rigidbody& b, float dt) const;
  // Turns the two bodies' relative spin by `delta` (rad/s, world), shared by inverse mass.
  static void spin(Rigidbody& a, Rigidbody& b, glm::vec3 delta);

  glm::vec3 anchorInA_{0.0f};      // joint point in the connected body's frame
  glm::quat restTurn_{1, 0, 0, 0}; // this body's rotation in the connected body's frame at rest
  bool captured_ = false;
};

}  // namespace sky
