// SPDX-License-Identifier: MIT
#pragma once
// A wheel with suspension and tyre, simulated by the physics world each step
// for the nearest rigid body above it. The suspension runs along the wheel
// object's local down from `center`; the ground is found by sweeping a sphere
// of the wheel's radius (so slopes and edges are met where a round wheel meets
// them), ignoring the colliders of its own body. See docs/wheel-collider.md for
// the force model, slip definitions, integration and tuning.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/physics/wheel_settings.h"

namespace sky {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
struct GroundPatch;
struct GroundPatchDeleter {
  void operator()(GroundPatch* p) const;
};
}  // namespace physics_detail

class WheelCollider : public Component {
 public:
  WheelCollider() = default;
  /// Copies settings only; the copy starts still and off the ground.
  WheelCollider(const WheelCollider& o);
  ~WheelCollider() override;

  float mass = 20.0f;                ///< wheel mass (kg): sets spin inertia ½·m·r²
  float radius = 0.5f;               ///< (m)
  float wheelDampingRate = 0.25f;    ///< spin damping (N·m·s/rad): rolling resistance of the hub
  float suspensionDistance = 0.3f;   ///< suspension travel (m)
  float forceAppPointDistance = 0.0f;///< tyre forces act this far above the contact, along the suspension (m)
  glm::vec3 center{0.0f};            ///< wheel centre at full compression, in the object's frame (m)
  JointSpring suspensionSpring;      ///< spring and damper of the suspension
  WheelFrictionCurve forwardFriction;  ///< grip along the rolling direction (slip ratio)
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};  ///< grip across it (slip angle, rad)

  float motorTorque = 0.0f;  ///< drive torque on the axle (N·m); > 0 drives forward
  float brakeTorque = 0.0f;  ///< brake torque magnitude (N·m, >= 0); never spins the wheel backwards
  float steerAngle = 0.0f;   ///< steering about the wheel object's up (degrees; > 0 turns right)

  /// Wheel spin (revolutions per minute); > 0 rolling forward.
  float rpm() const;
  /// Wheel spin (rad/s); > 0 rolling forward.
  float angularVelocity() const { return omega_; }
  /// True when the wheel touched the ground in the last step.
  bool isGrounded() const { return grounded_; }
  /// Copies the last step's contact into `hit`; false (and `hit` zeroed) when airborne.
  bool getGroundHit(WheelHit& hit) const;
  /// World pose of the visible wheel: centre at the suspension's current travel, turned by the
  /// steer angle and rolled by its spin.
  void getWorldPose(glm::vec3& position, glm::quat& rotation) const;
  /// Current compression of the suspension (m, 0 = full droop).
  float compression() const { return grounded_ ? compression_ : 0.0f; }
  /// Nearest Rigidbody on this object or an ancestor.
  Rigidbody* attachedRigidbody() const;

  static void reflect(Reflect<WheelCollider>& r);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldImpl;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;  // owner found by the world at registration
  float omega_ = 0.0f;         // spin (rad/s)
  float spinAngle_ = 0.0f;     // accumulated spin for drawing (rad, 0..2π)
  float compression_ = 0.0f;   // from full droop (m)
  float travel_ = 0.0f;        // centre below `center` along the suspension (m)
  glm::vec3 anchor_{0.0f};     // where static grip holds the contact (world, m)
  bool anchored_ = false;
  bool grounded_ = false;
  bool warnedNonFinite_ = false;
  WheelHit hit_;
  // Ground triangles gathered around the wheel, reused while it stays among them.
  std::unique_ptr<physics_detail::GroundPatch, physics_detail::GroundPatchDeleter> groundPatch_;
};

}  // namespace sky
