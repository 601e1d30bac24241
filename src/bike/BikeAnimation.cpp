// SPDX-License-Identifier: MIT
#include "bike/BikeAnimation.h"

#include "bike/BikeControl.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bike {
namespace {

// Cycles the rider between seated and thrown, with timer as the state: 0 while seated, counting
// down from RestTime after a throw. Awake resolves the components and stores the seat pose that
// restore puts back. Update counts down, probes, then throws, waits or restores, and feeds the
// animator only if it is enabled. crashCheck disables the animator, which also makes OnAnimatorIK
// return early until restore enables it again. The speed that feedAnimator signs decides there
// which limbs get targets.
constexpr float kCrashSpeed = 500.0f;     // bike speed units above which a probe hit throws the rider
constexpr float kProbeLength = 1.0f;      // m
constexpr float kRestoreLift = 10000.0f;  // N, upward force on the bike as the rider gets back on

// Switches the ragdoll parts of one object and its active children; allocates nothing.
void switchRagdoll(sky::GameObject& g, bool active) {
  // Leaves out the whole subtree, whatever the children's own flags say.
  if (!g.activeSelf()) return;
  for (const auto& c : g.components()) {
    if (auto* rb = dynamic_cast<sky::Rigidbody*>(c.get())) rb->setKinematic(!active);
    else if (auto* col = dynamic_cast<sky::Collider*>(c.get())) col->setEnabled(active);
  }
  for (sky::GameObject* child : g.children()) switchRagdoll(*child, active);
}

}  // namespace

void BikeAnimation::Awake() {
  if (sky::Transform* b = myBike.get()) BikeScript.reset(b->gameObject().getComponent<BikeControl>());
  if (sky::Transform* p = player.get()) {
    animator.reset(p->gameObject().getComponent<sky::Animator>());
    // restore applies this pose under MainBody, so it fits only if the rider starts out in that
    // same frame.
    myPosition = p->localPosition();
    myRotation = p->localRotation();
  }
  // The rider begins as a ragdoll; with timer at 0, the first Update that does not throw him makes
  // him inert through restore.
  DisableRagdoll(true);
  if (sky::Transform* b = myBike.get()) bikeRigidbody.reset(b->gameObject().getComponent<sky::Rigidbody>());
}

sky::Animator* BikeAnimation::riderAnimator() const { return animator.get(); }

void BikeAnimation::DisableRagdoll(bool active) {
  sky::Transform* p = player.get();
  // switchRagdoll tests only each object's own flag, so an inactive ancestor has to be caught
  // here.
  if (p && p->gameObject().activeInHierarchy()) switchRagdoll(p->gameObject(), active);
}

void BikeAnimation::Update() {
  // The tests against exactly 0 rely on approach stopping at its target without overshooting.
  if (timer != 0.0f) timer = sky::approach(timer, 0.0f, time().deltaTime);
  bool thrown = crashCheck(probe());
  if (!thrown && timer == 0.0f) restore();
  if (sky::Animator* a = riderAnimator(); a && a->enabled()) feedAnimator();
}

sky::Collider* BikeAnimation::probe() const {
  sky::Transform* e = eventPoint.get();
  BikeControl* bike = BikeScript.get();
  sky::PhysicsWorld* world = sky::physicsWorldOf(*this);
  if (!e || !bike || !world) return nullptr;
  // Airborne, the probe tilts down towards the ground ahead.
  glm::vec3 dir = bike->grounded ? e->forward() : e->transformDirection(glm::vec3(0.0f, -0.25f, 1.0f));
  // The airborne vector is about 1.03 long and points 14 degrees down; normalising keeps the reach
  // at kProbeLength.
  auto hit = world->raycast(e->position(), glm::normalize(dir), kProbeLength, sky::kDefaultRaycastLayers);
  return hit ? hit->collider : nullptr;
}

bool BikeAnimation::crashCheck(const sky::Collider* hit) {
  BikeControl* bike = BikeScript.get();
  // Exactly 500 does not throw, and the negated comparison also turns away a NaN speed.
  if (!hit || !bike || !(bike->speed > kCrashSpeed)) return false;
  if (hit->transform().root() == transform().root()) return false;  // the bike's own parts
  // Only a rider still attached is detached with a sound; another hit while he is down just
  // restarts the timer.
  if (sky::Transform* p = player.get(); p && p->parent()) {
    if (sky::AudioSource* s = crashSound.get()) s->play();
    p->setParent(nullptr);  // keeps its world pose
  }
  DisableRagdoll(true);
  // A running animator would overwrite the bone poses that the ragdoll bodies produce.
  if (sky::Animator* a = riderAnimator()) a->setEnabled(false);
  // BikeCamera turns to the rider while this is set; restore clears it.
  bike->crash = true;
  timer = RestTime;
  return true;
}

// Must stay harmless when repeated, since it runs on each seated frame; only the block under
// bike->crash is limited to once per crash.
void BikeAnimation::restore() {
  BikeControl* bike = BikeScript.get();
  if (sky::Animator* a = riderAnimator()) a->setEnabled(true);
  DisableRagdoll(false);
  if (!bike) return;
  if (sky::Transform* p = player.get()) {
    // Reparent first: the stored pose is relative to the seat, so the two local values below must
    // come after it.
    if (sky::Transform* seat = bike->bikeSetting.MainBody.get()) p->setParent(seat, false);
    p->setLocalPosition(myPosition);
    p->setLocalRotation(myRotation);
  }
  if (bike->crash) {
    if (sky::Rigidbody* rb = bikeRigidbody.get()) {
      // One call in Force mode acts for a single physics step: with a step of 0.02 s, 10000 N
      // gives a push of 200 N s.
      rb->addForce(glm::vec3(0.0f, kRestoreLift, 0.0f), sky::ForceMode::Force);
      // Keeps the yaw and zeroes pitch and roll, which stands the bike up. The yaw is read after
      // the reparenting, so the heading of a tumbled rider does not turn the bike.
      rb->moveRotation(sky::euler(0.0f, transform().eulerAngles().y, 0.0f));
    }
    bike->crash = false;
  }
}

void BikeAnimation::feedAnimator() {
  BikeControl* bike = BikeScript.get();
  sky::Animator* a = riderAnimator();
  if (!bike || !a) return;
  const float dt = time().deltaTime;
  // grounded is still last frame's smoothed flag here, as it is updated below. At 50 or slower, or
  // in the air, the lean fades by 10 per second, so a lean of 1 is gone in 0.1 s.
  if (bike->speed > 50.0f && grounded) steer = bike->steer;
  else steer = sky::approach(steer, 0.0f, dt * 10.0f);
  if (bike->grounded) {
    groundedTime = 2.0f;
    grounded = true;
  } else {
    // Falling from 2 at 10 per second gives 0.2 s of grace, so a short hop does not flip the
    // animator's ground flag.
    groundedTime = sky::approach(groundedTime, 0.0f, dt * 10.0f);
    if (groundedTime == 0.0f) grounded = false;
  }
  speed = bike->speed;
  // Reversing at 20 becomes -20, which OnAnimatorIK reads as well.
  if (bike->currentGear <= 0 && bike->Backward) speed = -speed;
  a->setFloat("speed", speed);
  a->setFloat("right", steer);
  a->setBool("grounded", grounded);
}

void BikeAnimation::OnAnimatorIK(int) {
  sky::Animator* a = riderAnimator();
  if (!a || !a->enabled()) return;
  using Goal = sky::AvatarIKGoal;
  if (!ikActive) {
    a->setIKPositionWeight(Goal::RightHand, 0.0f);
    a->setIKRotationWeight(Goal::RightHand, 0.0f);
    return;
  }
  for (Goal g : {Goal::RightHand, Goal::LeftHand, Goal::RightFoot, Goal::LeftFoot}) {
    a->setIKPositionWeight(g, 1.0f);
    a->setIKRotationWeight(g, 1.0f);
  }
  auto aim = [a](Goal g, const sky::Ref<sky::Transform>& target) {
    if (sky::Transform* t = target.get()) {
      a->setIKPosition(g, t->position());
      a->setIKRotation(g, t->rotation());
    }
  };
  aim(Goal::LeftHand, IKPoints.leftHand);
  // At -1 or below, when reversing, only the left hand is given a target.
  if (speed > -1.0f) {
    aim(Goal::RightHand, IKPoints.rightHand);
    aim(Goal::RightFoot, IKPoints.rightFoot);
    // Tests the bike's own speed, which has no reversing sign; the outer check has already ruled
    // reversing out. At 30 or slower the left foot gets no peg target.
    if (BikeControl* bike = BikeScript.get(); bike && bike->speed > 30.0f) aim(Goal::LeftFoot, IKPoints.leftFoot);
  }
}

void BikeAnimation::IKPointsClass::reflect(sky::Reflect<IKPointsClass>& r) {
  SKY_FIELD(r, rightHand);
  SKY_FIELD(r, leftHand);
  SKY_FIELD(r, rightFoot);
  SKY_FIELD(r, leftFoot);
}

void BikeAnimation::reflect(sky::Reflect<BikeAnimation>& r) {
  // SKY_STATE marks the members this class writes itself at run time; those under SKY_FIELD are
  // only read here.
  SKY_STATE(r, animator);
  SKY_FIELD(r, ikActive);
  SKY_FIELD(r, RestTime);
  SKY_FIELD(r, IKPoints);
  SKY_FIELD(r, myBike);
  SKY_FIELD(r, player);
  SKY_FIELD(r, eventPoint);
  SKY_FIELD(r, crashSound);
  SKY_STATE(r, bikeRigidbody);
  SKY_STATE(r, BikeScript);
  SKY_STATE(r, myPosition);
  SKY_STATE(r, myRotation);
  SKY_STATE(r, timer);
  SKY_STATE(r, steer);
  SKY_STATE(r, speed);
  SKY_STATE(r, groundedTime);
  SKY_STATE(r, grounded);
}

}  // namespace bike
