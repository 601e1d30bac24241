// SPDX-License-Identifier: MIT
#pragma once
// The rider on a bike: every frame feeds the rider's animator with the bike's signed
// speed, a smoothed lean and a smoothed ground flag, and in the animator's IK pass pins
// hands and feet to the grips and pegs. A short probe ray ahead throws the rider off as
// a ragdoll when the bike runs into something fast enough; after RestTime the rider is
// put back on and the bike pushed upright. Lives on the rider's root with its animator.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/audio_source.h"
#include "platform/core/behaviour.h"

namespace sky {
class Animator;
class Collider;
class Rigidbody;
}  // namespace sky

namespace bike {

class BikeControl;

class BikeAnimation : public sky::Behaviour {
 public:
  /// Where the limbs reach; an empty target is skipped.
  struct IKPointsClass {
    sky::Ref<sky::Transform> rightHand;
    sky::Ref<sky::Transform> leftHand;
    sky::Ref<sky::Transform> rightFoot;
    sky::Ref<sky::Transform> leftFoot;
    static void reflect(sky::Reflect<IKPointsClass>& r);
  };

  sky::Ref<sky::Animator> animator;      ///< the rider's animator, taken from `player` on creation
  bool ikActive = false;                 ///< apply the limb targets
  float RestTime = 5.0f;                 ///< seconds the rider stays a ragdoll after a crash
  IKPointsClass IKPoints;
  sky::Ref<sky::Transform> myBike;       ///< bike root: controller and rigid body
  sky::Ref<sky::Transform> player;       ///< rider root: animator; ragdoll bodies below it
  sky::Ref<sky::Transform> eventPoint;   ///< origin and orientation of the crash probe
  sky::Ref<sky::AudioSource> crashSound; ///< played when the rider is thrown off
  sky::Ref<sky::Rigidbody> bikeRigidbody;  ///< taken from `myBike` on creation
  sky::Ref<BikeControl> BikeScript;        ///< taken from `myBike` on creation
  glm::vec3 myPosition{0.0f};            ///< rider's local position, captured on creation
  glm::quat myRotation{1, 0, 0, 0};      ///< rider's local rotation, captured on creation
  float timer = 0.0f;                    ///< seconds until the rider is restored; 0 while riding
  float steer = 0.0f;                    ///< smoothed lean sent to the animator
  float speed = 0.0f;                    ///< signed speed sent to the animator
  float groundedTime = 0.0f;             ///< grace time after the wheels leave the ground
  bool grounded = true;                  ///< smoothed ground contact sent to the animator

  void Awake() override;
  void Update() override;
  void OnAnimatorIK(int layer) override;

  /// `active` true makes the rider a ragdoll (bodies dynamic, colliders on); false makes it inert.
  /// Only components on active objects of `player`'s hierarchy are switched.
  void DisableRagdoll(bool active);

  // Parts of Update, in their order; public so tests can look at one at a time.
  /// Collider the crash probe meets this frame, or nullptr.
  sky::Collider* probe() const;
  /// Throws the rider when `hit` is foreign and the bike is fast enough; true when it did.
  bool crashCheck(const sky::Collider* hit);
  /// Puts the rider back on the bike (every riding frame).
  void restore();
  /// Lean, ground flag and signed speed to the animator.
  void feedAnimator();

  static void reflect(sky::Reflect<BikeAnimation>& r);

 private:
  sky::Animator* riderAnimator() const;
};

}  // namespace bike
