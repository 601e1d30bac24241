// SPDX-License-Identifier: MIT
#include "platform/anim/rider_rig.h"

#include "platform/anim/animator.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace sky {
namespace {

// Bone order of the rest arrays.
enum : int {
  kPelvis, kSpine, kHead,
  kUpperArmL, kForearmL, kHandL, kUpperArmR, kForearmR, kHandR,
  kThighL, kShinL, kFootL, kThighR, kShinR, kFootR,
};

constexpr std::array<Ref<Transform> RiderRig::*, 15> kBones{
    &RiderRig::pelvis,       &RiderRig::spine,        &RiderRig::head,
    &RiderRig::upperArmLeft, &RiderRig::forearmLeft,  &RiderRig::handLeft,
    &RiderRig::upperArmRight, &RiderRig::forearmRight, &RiderRig::handRight,
    &RiderRig::thighLeft,    &RiderRig::shinLeft,     &RiderRig::footLeft,
    &RiderRig::thighRight,   &RiderRig::shinRight,    &RiderRig::footRight,
};

constexpr float kTiny = 1e-6f;

}  // namespace

RiderRig::RiderRig(const RiderRig& o)
    : Component(o),
      pelvis(o.pelvis), spine(o.spine), head(o.head),
      upperArmLeft(o.upperArmLeft), forearmLeft(o.forearmLeft), handLeft(o.handLeft),
      upperArmRight(o.upperArmRight), forearmRight(o.forearmRight), handRight(o.handRight),
      thighLeft(o.thighLeft), shinLeft(o.shinLeft), footLeft(o.footLeft),
      thighRight(o.thighRight), shinRight(o.shinRight), footRight(o.footRight),
      spinePitch(o.spinePitch), speedPitch(o.speedPitch), fullSpeed(o.fullSpeed), leanRoll(o.leanRoll),
      headLevel(o.headLevel), tuckPitch(o.tuckPitch), tuckDrop(o.tuckDrop), tuckRate(o.tuckRate),
      shoulderPitch(o.shoulderPitch), elbowBend(o.elbowBend), hipPitch(o.hipPitch), kneeBend(o.kneeBend) {}

Transform* RiderRig::bone(int i) const { return (this->*kBones[static_cast<size_t>(i)]).get(); }

void RiderRig::onEnable() {
  // Before any physics step: the ragdoll may move the bones between creation and the first pose.
  if (!hasRest_) captureRest();
  if (auto* a = getComponent<Animator>()) {
    a->solveIK = [this](Animator& animator) { apply(animator); };
    solving_ = true;
  }
}

void RiderRig::onDisable() {
  if (auto* a = getComponent<Animator>(); a && solving_) a->solveIK = nullptr;
  solving_ = false;
}

void RiderRig::captureRest() {
  for (int i = 0; i < kBoneCount; ++i)
    if (Transform* t = bone(i)) {
      restPosition_[static_cast<size_t>(i)] = t->localPosition();
      restRotation_[static_cast<size_t>(i)] = t->localRotation();
    }
  hasRest_ = true;
}

// A ragdoll leaves the bones wherever it dropped them: every pose starts from the rest pose.
void RiderRig::resetToRest() {
  for (int i = 0; i < kBoneCount; ++i)
    if (Transform* t = bone(i)) {
      t->setLocalPosition(restPosition_[static_cast<size_t>(i)]);
      t->setLocalRotation(restRotation_[static_cast<size_t>(i)]);
    }
}

void RiderRig::apply(Animator& animator) {
  const float dt = engine().time().deltaTime;
  const float speed = animator.getFloat("speed");
  const float right = clamp(animator.getFloat("right"), -1.0f, 1.0f);
  const bool grounded = animator.getBool("grounded");
  tuck_ = approach(tuck_, grounded ? 0.0f : 1.0f, dt * tuckRate);

  if (!hasRest_) captureRest();
  resetToRest();
  float pitch = spinePitch + speedPitch * clamp01(speed / fullSpeed) + tuckPitch * tuck_;
  poseBody(pitch, -right * leanRoll, tuckDrop * tuck_);

  static constexpr std::array<Limb, 4> limbs{{
      {kUpperArmL, kForearmL, kHandL, AvatarIKGoal::LeftHand, -1.0f, true},
      {kUpperArmR, kForearmR, kHandR, AvatarIKGoal::RightHand, 1.0f, true},
      {kThighL, kShinL, kFootL, AvatarIKGoal::LeftFoot, -1.0f, false},
      {kThighR, kShinR, kFootR, AvatarIKGoal::RightFoot, 1.0f, false},
  }};
  for (const Limb& l : limbs) {
    const auto g = static_cast<size_t>(l.goal);
    IKGoal goal = animator.ikGoals()[g];
    // A goal nobody set in this pass still holds what the rig wrote back last time: the limb
    // then keeps its animated pose instead of reaching for a stale (or the origin's) point.
    if (goal.position == written_[g].position && goal.rotation == written_[g].rotation)
      goal.positionWeight = goal.rotationWeight = 0.0f;
    poseLimb(l, goal);
    Transform* end = bone(l.end);
    written_[g].position = end ? end->position() : goal.position;
    written_[g].rotation = end ? end->rotation() : goal.rotation;
    animator.setIKPosition(l.goal, written_[g].position);
    animator.setIKRotation(l.goal, written_[g].rotation);
  }
}

void RiderRig::poseBody(float pitch, float roll, float drop) {
  if (Transform* p = pelvis.get()) {
    p->setLocalPosition(p->localPosition() - glm::vec3(0, drop, 0));
    p->setLocalRotation(p->localRotation() * angleAxis(roll, {0, 0, 1}));
  }
  // The torso bends forward from the waist (+x pitch tips its +y towards +z).
  if (Transform* s = spine.get()) s->setLocalRotation(s->localRotation() * angleAxis(pitch, {1, 0, 0}));
  // The head turns part of the lean back, so the rider keeps looking down the course.
  if (Transform* h = head.get())
    h->setLocalRotation(h->localRotation() * angleAxis(-pitch * headLevel, {1, 0, 0}) *
                        angleAxis(-roll * headLevel, {0, 0, 1}));
}

void RiderRig::poseLimb(const Limb& limb, const IKGoal& goal) {
  Transform* upper = bone(limb.upper);
  Transform* lower = bone(limb.lower);
  Transform* end = bone(limb.end);
  if (!upper || !lower || !end) return;

  // Animated pose: arms reach forward for the bars, legs sit folded on the pegs.
  // Turning a hanging (-y) limb by a negative angle about x swings it forward.
  const float raise = limb.arm ? shoulderPitch : hipPitch;
  const float bend = limb.arm ? elbowBend : -kneeBend;
  upper->setLocalRotation(upper->localRotation() * angleAxis(-raise, {1, 0, 0}));
  lower->setLocalRotation(lower->localRotation() * angleAxis(-bend, {1, 0, 0}));
  if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) return;

  const glm::quat body = pelvis ? pelvis->rotation() : transform().rotation();
  const glm::vec3 root = upper->position();
  const glm::vec3 animatedEnd = end->position();
  const glm::vec3 target = glm::mix(animatedEnd, goal.position, goal.positionWeight);
  // Knees point forward and a little out; elbows back, down and out.
  const glm::vec3 pole = body * (limb.arm ? glm::vec3(limb.side * 0.5f, -0.6f, -1.0f)
                                          : glm::vec3(limb.side * 0.2f, 0.0f, 1.0f));
  const float upperLength = glm::length(lower->localPosition());
  const float lowerLength = glm::length(end->localPosition());
  TwoBoneSolution s = solveTwoBone(root, upperLength, lowerLength, target, pole);

  // The bones' +z faces the way the joint bends for legs, away from it for arms.
  glm::vec3 axis = s.end - root;
  float axisLength = glm::length(axis);
  glm::vec3 bendDir = body * glm::vec3(0, 0, 1);
  if (axisLength > kTiny) {
    axis /= axisLength;
    glm::vec3 off = (s.mid - root) - axis * glm::dot(s.mid - root, axis);
    if (glm::length(off) > kTiny) bendDir = glm::normalize(off);
  }
  const glm::vec3 front = limb.arm ? -bendDir : bendDir;
  const glm::quat endAnimated = end->rotation();
  upper->setRotation(boneAim(s.mid - root, front));
  lower->setRotation(boneAim(s.end - s.mid, front));
  end->setRotation(slerp(endAnimated, goal.rotation, goal.rotationWeight));
}

void RiderRig::reflect(Reflect<RiderRig>& r) {
  SKY_FIELD(r, pelvis);
  SKY_FIELD(r, spine);
  SKY_FIELD(r, head);
  SKY_FIELD(r, upperArmLeft);
  SKY_FIELD(r, forearmLeft);
  SKY_FIELD(r, handLeft);
  SKY_FIELD(r, upperArmRight);
  SKY_FIELD(r, forearmRight);
  SKY_FIELD(r, handRight);
  SKY_FIELD(r, thighLeft);
  SKY_FIELD(r, shinLeft);
  SKY_FIELD(r, footLeft);
  SKY_FIELD(r, thighRight);
  SKY_FIELD(r, shinRight);
  SKY_FIELD(r, footRight);
  SKY_FIELD(r, spinePitch);
  SKY_FIELD(r, speedPitch);
  SKY_FIELD(r, fullSpeed);
  SKY_FIELD(r, leanRoll);
  SKY_FIELD(r, headLevel);
  SKY_FIELD(r, tuckPitch);
  SKY_FIELD(r, tuckDrop);
  SKY_FIELD(r, tuckRate);
  SKY_FIELD(r, shoulderPitch);
  SKY_FIELD(r, elbowBend);
  SKY_FIELD(r, hipPitch);
  SKY_FIELD(r, kneeBend);
}

}  // namespace sky
