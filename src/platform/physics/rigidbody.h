// SPDX-License-Identifier: MIT
#pragma once
// A simulated body. Colliders on its object and on child objects (down to the
// next Rigidbody) form its shape. Writing its transform from code teleports the
// body at the next physics step; after each step the body writes its pose back
// to the transform. A kinematic body follows its transform (or movePosition /
// moveRotation) and pushes dynamic bodies without being pushed.
//
// Forces and velocities are world space. Non-finite input (NaN, inf) is dropped
// with one log line per body, so it never reaches the solver.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class PhysicsWorld;
namespace physics_detail {
struct BodyProxy;
struct WorldImpl;
}

/// Locks of a body's motion. Position locks are along world axes; rotation locks are about the
/// body's own local axes, so a body locked about z keeps that lock while it yaws and pitches.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when any flag of `flag` is set in `set`.
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

/// How addForce and addTorque interpret their vector.
enum class ForceMode {
  Force,          ///< N (N·m): applied over the next step, divided by mass (inertia)
  Impulse,        ///< N·s (N·m·s): changes velocity at once, divided by mass (inertia)
  Acceleration,   ///< m/s² (rad/s²): applied over the next step, mass ignored
  VelocityChange  ///< m/s (rad/s): changes velocity at once, mass ignored
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  /// Copies settings only; the copy starts at rest.
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  float mass = 1.0f;           ///< (kg); values below 1e-4 are raised to 1e-4
  float drag = 0.0f;           ///< linear drag (1/s): velocity × 1/(1 + step × drag) each step
  float angularDrag = 0.05f;   ///< angular drag (1/s): angular velocity × 1/(1 + step × angularDrag)
  bool useGravity = true;      ///< the world's gravity acts on it
  bool isKinematic = false;    ///< moved by its transform or movePosition/moveRotation only
  bool interpolate = true;     ///< drawing uses poses between the last two steps (off: the last step's)
  RigidbodyConstraints constraints = RigidbodyConstraints::None;  ///< motion locks

  // ---- State ----
  glm::vec3 velocity() const { return velocity_; }  ///< (m/s)
  void setVelocity(glm::vec3 v);
  glm::vec3 angularVelocity() const { return angularVelocity_; }  ///< (rad/s), world axes
  void setAngularVelocity(glm::vec3 w);
  /// World position of the body's object: the last step's, or where code has since put its transform.
  glm::vec3 position() const;
  /// World rotation of the body's object: the last step's, or what code has since given its transform.
  glm::quat rotation() const;
  /// Moves the body to `p` at the next step: a kinematic body sweeps there (pushing what it meets),
  /// a dynamic one is placed there keeping its velocity.
  void movePosition(glm::vec3 p);
  /// Turns the body to `q` at the next step, like movePosition.
  void moveRotation(glm::quat q);
  void setKinematic(bool on) { isKinematic = on; }

  // ---- Forces (world space) ----
  void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  /// addForce with `force` in the body's own axes.
  void addRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  /// A force at a world point: also turns the body about its centre of mass.
  void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
  /// addTorque with `torque` in the body's own axes.
  void addRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  /// Velocity of the body's material at a world point (m/s).
  glm::vec3 getPointVelocity(glm::vec3 worldPoint) const;
  /// Centre of mass in the object's frame (m): the explicit one, or the shapes' centre.
  glm::vec3 centerOfMass() const;
  /// Centre of mass in world space (m).
  glm::vec3 worldCenterOfMass() const;
  /// Sets the centre of mass in the object's frame (m); it then stays until reset.
  void setCenterOfMass(glm::vec3 local);
  /// Returns to the centre of the shapes.
  void resetCenterOfMass();
  bool centerOfMassExplicit() const { return com_.explicitSet; }

  void sleep();
  void wakeUp();
  bool isSleeping() const;

  /// Pose for drawing: `alpha` 0 = previous step, 1 = last step. Without `interpolate`,
  /// or before two steps, the last step's pose.
  void interpolatedPose(float alpha, glm::vec3& position, glm::quat& rotation) const;

  static void reflect(Reflect<Rigidbody>& r);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::BodyProxy;
  friend struct physics_detail::WorldImpl;
  bool finite(glm::vec3 v, const char* what);
  bool transformMovedByCode() const;

  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyProxy* proxy_ = nullptr;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 position_{0.0f};
  glm::quat rotation_{1, 0, 0, 0};
  glm::vec3 prevPosition_{0.0f};
  glm::quat prevRotation_{1, 0, 0, 0};
  struct CenterOfMass {
    glm::vec3 value{0.0f};  // explicit value, or the shapes' centre
    bool explicitSet = false;
  };
  friend struct FieldCodec<CenterOfMass>;
  CenterOfMass com_;
  glm::vec3 pendingForce_{0.0f};      // N, applied at the next step
  glm::vec3 pendingTorque_{0.0f};     // N·m
  glm::vec3 movePosition_{0.0f};
  glm::quat moveRotation_{1, 0, 0, 0};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  bool warnedNonFinite_ = false;
  bool sleepRequested_ = false;
  bool wakeRequested_ = false;
};

}  // namespace sky
