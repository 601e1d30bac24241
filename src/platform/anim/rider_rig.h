// SPDX-License-Identifier: MIT
#pragma once
// A procedural rider on a bike: pelvis, spine, head and two-bone arms and legs, posed
// every animator evaluation from the animator's parameters and then pulled onto its IK
// goals. It runs as the animator's IK solver, after the behaviours' OnAnimatorIK.
//
// Parameters read: "speed" (signed bike speed: leans forward as it rises), "right"
// (-1..1 lean into a turn) and "grounded" (false tucks the rider in for the air).
// Bones are child objects; each limb's next joint hangs along its parent's local -y,
// the spine and head stand along +y (the rider meshes are built that way).
// Posing writes local poses only and allocates nothing. A goal that no behaviour set in
// an IK pass leaves its limb on the animated pose: after solving, the rig writes each
// limb's reached pose back into the animator's goals and knows those values again.
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/ik_goal.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class Animator;

class RiderRig : public Component {
 public:
  Ref<Transform> pelvis;        ///< hips; the whole body leans about it
  Ref<Transform> spine;         ///< torso, standing up from the waist
  Ref<Transform> head;          ///< head or helmet, on top of the spine
  Ref<Transform> upperArmLeft;  ///< shoulder joint
  Ref<Transform> forearmLeft;   ///< elbow joint, child of upperArmLeft
  Ref<Transform> handLeft;      ///< wrist joint, child of forearmLeft
  Ref<Transform> upperArmRight;
  Ref<Transform> forearmRight;
  Ref<Transform> handRight;
  Ref<Transform> thighLeft;     ///< hip joint
  Ref<Transform> shinLeft;      ///< knee joint, child of thighLeft
  Ref<Transform> footLeft;      ///< ankle joint, child of shinLeft
  Ref<Transform> thighRight;
  Ref<Transform> shinRight;
  Ref<Transform> footRight;

  float spinePitch = 18.0f;       ///< forward lean of the torso when cruising (degrees)
  float speedPitch = 14.0f;       ///< extra forward lean at fullSpeed (degrees)
  float fullSpeed = 200.0f;       ///< "speed" at which the speed lean is complete (bike speed units)
  float leanRoll = 22.0f;         ///< body roll at "right" = ±1 (degrees); rolls into the turn
  float headLevel = 0.6f;         ///< share of the roll and pitch the head turns back (0..1)
  float tuckPitch = 24.0f;        ///< extra forward lean while airborne (degrees)
  float tuckDrop = 0.08f;         ///< pelvis drop while airborne (m)
  float tuckRate = 4.0f;          ///< blend rate of the tuck in and out (1/s; 4 = 0.25 s)
  float shoulderPitch = 55.0f;    ///< upper arms raised forward with no hand goal (degrees)
  float elbowBend = 35.0f;        ///< forearms raised further with no hand goal (degrees)
  float hipPitch = 80.0f;         ///< thighs raised forward, seated, with no foot goal (degrees)
  float kneeBend = 95.0f;         ///< shins folded back with no foot goal (degrees)

  RiderRig() = default;
  /// Copies settings and bone references; the rest pose is captured again when it goes live.
  RiderRig(const RiderRig& o);

  /// Poses the body from `animator`'s parameters and reaches its IK goals (the animator's solver).
  void apply(Animator& animator);
  /// Tuck blend now (0 seated .. 1 tucked).
  float tuck() const { return tuck_; }

  static void reflect(Reflect<RiderRig>& r);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  static constexpr int kBoneCount = 15;
  struct Limb {
    int upper, lower, end;  // bone indices
    AvatarIKGoal goal;
    float side;  // -1 left, +1 right
    bool arm;
  };

  Transform* bone(int i) const;
  void captureRest();
  void resetToRest();
  void poseBody(float pitch, float roll, float drop);
  void poseLimb(const Limb& limb, const IKGoal& goal);

  std::array<glm::vec3, kBoneCount> restPosition_{};
  std::array<glm::quat, kBoneCount> restRotation_{};
  std::array<IKGoal, 4> written_{};  // goals as the rig left them after the last pass
  bool hasRest_ = false;
  float tuck_ = 0.0f;
  bool solving_ = false;  // this rig is its animator's solver
};

}  // namespace sky
