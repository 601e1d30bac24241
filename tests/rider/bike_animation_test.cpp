// SPDX-License-Identifier: MIT
// The rider on the bike: the crash probe, the throw and the restore, the animator feed
// and the IK pass's limb rules.
#include <gtest/gtest.h>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/alloc_counter.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

using bike::BikeAnimation;
using bike::BikeControl;
using Goal = sky::AvatarIKGoal;

// A bike root with body, box and controller (switched off: the tests set its fields), its
// main body with the rider on it (animator, BikeAnimation, two ragdoll bones), a probe point
// at the front, and optionally a wall 0.5 m ahead of the probe or a part of the bike there.
struct RiderTest : RiderFixture, ::testing::Test {
  // These pointers do not own anything. make() takes them from objects in the scene it loads, and
  // a test that calls make() again gets new ones. wall is set only for Ahead::wall.
  sky::GameObject* bikeRoot = nullptr;
  sky::GameObject* rider = nullptr;
  sky::GameObject* wall = nullptr;
  BikeControl* control = nullptr;
  BikeAnimation* anim = nullptr;
  sky::Rigidbody* pelvisBody = nullptr;
  sky::Rigidbody* torsoBody = nullptr;
  sky::Collider* pelvisBox = nullptr;
  sky::Collider* torsoBox = nullptr;
  sky::AudioSource* crash = nullptr;
  RigBones bones;

  // What the probe ray can meet: nothing, a separate object, or a collider below the bike's own
  // root, which must not count as a crash.
  enum class Ahead { nothing, wall, ownPart };

  // Builds the scene inside the callback given to load(). A fatal failure in here only returns
  // from make(), so tests wrap the call in ASSERT_NO_FATAL_FAILURE as well.
  void make(Ahead ahead, bool withRig = false) {
    ASSERT_NO_FATAL_FAILURE(load([&](sky::Scene& s) {
      sky::GameObject* ground = s.createObject("Ground");
      ground->transform().setPosition({0, -0.5f, 0});
      // One unit high and centred at -0.5, so the ground's surface is at y = 0.
      ground->addComponent<sky::BoxCollider>()->size = {40, 1, 40};

      bikeRoot = s.createObject("Bike");
      bikeRoot->transform().setPosition({0, 0.2f, 0});
      auto* body = bikeRoot->addComponent<sky::Rigidbody>();
      body->mass = 250;
      // Without gravity the bike floats where it was put, and the upward push after a restore can
      // be measured alone.
      body->useGravity = false;
      auto* box = bikeRoot->addComponent<sky::BoxCollider>();
      box->center = {0, 0.75f, 0};
      // The box ends at z = 0.75, behind the probe point at z = 0.9, so the ray starts outside it.
      box->size = {0.35f, 0.55f, 1.5f};
      control = bikeRoot->addComponent<BikeControl>();
      // Switched off so that its own update does not overwrite the speed, steer and gear values
      // the tests write.
      control->setEnabled(false);
      sky::GameObject* mainBody = child(s, bikeRoot, "MainBody", {0, 0, 0});
      control->bikeSetting.MainBody.reset(&mainBody->transform());
      sky::GameObject* probe = child(s, bikeRoot, "EventPoint", {0, 0.7f, 0.9f});
      if (ahead == Ahead::ownPart) {
        auto* fender = child(s, bikeRoot, "Fender", {0, 0.7f, 1.4f})->addComponent<sky::BoxCollider>();
        // The near face is at 1.4 - 0.1 = 1.3, only 0.4 ahead of the probe and closer than the
        // wall would be.
        fender->size = {0.4f, 0.4f, 0.2f};
      }
      if (ahead == Ahead::wall) {
        wall = s.createObject("Wall");
        wall->transform().setPosition({0, 0.9f, 1.5f});
        // The near face is at 1.5 - 0.1 = 1.4, which is 0.5 ahead of the probe at 0.9.
        wall->addComponent<sky::BoxCollider>()->size = {3, 2, 0.2f};
      }

      rider = child(s, mainBody, "Rider", {0, 0.98f, -0.25f});
      rider->addComponent<sky::Animator>();
      crash = rider->addComponent<sky::AudioSource>();
      crash->clip = sky::AudioClip{"crash"};
      // The full skeleton is needed only where the RiderRig is applied; for the ragdoll checks a
      // pelvis and a spine are enough.
      if (withRig) {
        bones.build(s, rider);
        bones.wire(rider);
      } else {
        bones.pelvis = child(s, rider, "Pelvis", {0, 0, 0});
        bones.spine = child(s, bones.pelvis, "Spine", {0, 0.05f, 0});
      }
      pelvisBody = bones.pelvis->addComponent<sky::Rigidbody>();
      auto* pb = bones.pelvis->addComponent<sky::BoxCollider>();
      pb->size = {0.34f, 0.16f, 0.2f};
      pelvisBox = pb;
      torsoBody = bones.spine->addComponent<sky::Rigidbody>();
      auto* tb = bones.spine->addComponent<sky::BoxCollider>();
      tb->center = {0, 0.26f, 0};
      tb->size = {0.4f, 0.52f, 0.22f};
      torsoBox = tb;

      // BikeScript, animator and bikeRigidbody are left unset here because the component finds
      // them itself, as the first test checks.
      anim = rider->addComponent<BikeAnimation>();
      anim->ikActive = true;
      anim->myBike.reset(&bikeRoot->transform());
      anim->player.reset(&rider->transform());
      anim->eventPoint.reset(&probe->transform());
      anim->crashSound.reset(crash);
    }));
    control->grounded = true;
  }
  sky::Animator& animator() const { return *anim->animator.get(); }
  // Seated means being a direct child of the main body; a throw sets the parent to null.
  bool riding() const { return rider->transform().parent() == &control->bikeSetting.MainBody->gameObject().transform(); }
  // A live ragdoll has dynamic bodies and enabled boxes. On the bike it is the reverse: the bodies
  // are kinematic and the boxes are off, so they cannot push against the bike they sit on.
  void expectRagdoll(bool live) const {
    EXPECT_EQ(pelvisBody->isKinematic, !live);
    EXPECT_EQ(torsoBody->isKinematic, !live);
    EXPECT_EQ(pelvisBox->enabled(), live);
    EXPECT_EQ(torsoBox->enabled(), live);
  }
};

TEST_F(RiderTest, CreationTakesItsPartsAndTheFirstFrameSeatsTheRider) {
  ASSERT_NO_FATAL_FAILURE(make(Ahead::nothing));
  EXPECT_EQ(anim->BikeScript.get(), control);
  EXPECT_EQ(anim->animator.get(), rider->getComponent<sky::Animator>());
  EXPECT_EQ(anim->bikeRigidbody.get(), bikeRoot->getComponent<sky::Rigidbody>());
  // The seat is the rider's local position at creation, and the restore puts the rider back there.
  EXPECT_EQ(anim->myPosition, glm::vec3(0, 0.98f, -0.25f));
  frames(1);
  EXPECT_TRUE(riding());
  expectRagdoll(false);
  EXPECT_TRUE(animator().enabled());
  EXPECT_EQ(anim->timer, 0.0f);
}

TEST_F(RiderTest, ProbeHitsThatDoNotThrow) {
  struct Case {
    const char* name;
    Ahead ahead;
    float speed;
  } cases[] = {
      {"own collider at any speed", Ahead::ownPart, 5000},
      {"a wall at exactly 500", Ahead::wall, 500},
      {"nothing ahead at speed", Ahead::nothing, 900},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(make(c.ahead));
    // One frame at rest seats the rider before the speed is raised.
    frames(1);
    // The limit is strict: 500 must not throw, while the next test throws at 500.5.
    control->speed = c.speed;
    frames(5);
    EXPECT_TRUE(riding()) << c.name;
    EXPECT_FALSE(control->crash) << c.name;
    EXPECT_EQ(anim->timer, 0.0f) << c.name;
    EXPECT_FALSE(crash->isPlaying()) << c.name;
    expectRagdoll(false);
  }
}

TEST_F(RiderTest, AHitAboveFiveHundredThrowsTheRider) {
  ASSERT_NO_FATAL_FAILURE(make(Ahead::wall));
  frames(2);
  // Shows that the ray already meets the wall while the rider stays seated, so the throw below
  // comes from the speed alone.
  ASSERT_NE(anim->probe(), nullptr);
  EXPECT_EQ(&anim->probe()->gameObject(), wall);
  // Detaching must keep the world pose, so it is noted while the rider still hangs on the bike.
  const glm::vec3 worldPos = rider->transform().position();
  const glm::quat worldRot = rider->transform().rotation();
  control->speed = 500.5f;
  // Called directly rather than through a frame, so no physics step moves the freed rider before
  // its pose is compared.
  anim->Update();
  EXPECT_EQ(rider->transform().parent(), nullptr);
  EXPECT_NEAR(glm::length(rider->transform().position() - worldPos), 0.0f, 1e-5f);
  EXPECT_NEAR(sky::angle(rider->transform().rotation(), worldRot), 0.0f, 1e-3f);
  expectRagdoll(true);
  EXPECT_FALSE(animator().enabled());
  EXPECT_TRUE(control->crash);
  // The full rest time remains, so the Update that throws does not also count down.
  EXPECT_EQ(anim->timer, anim->RestTime);
  EXPECT_TRUE(crash->isPlaying());

  // Still hitting with the rider already off: no sound, no detaching, the rest time restarts.
  crash->stop();
  // Speed and wall are unchanged, so the probe goes on hitting in these frames.
  frames(3);
  EXPECT_FALSE(crash->isPlaying());
  EXPECT_EQ(anim->timer, anim->RestTime);
  EXPECT_TRUE(control->crash);
  expectRagdoll(true);
}

TEST_F(RiderTest, AfterTheRestTimeTheRiderIsBackAndTheBikeUprightOnce) {
  ASSERT_NO_FATAL_FAILURE(make(Ahead::wall));
  anim->RestTime = 1.0f;
  frames(2);
  control->speed = 800;
  frames(1);
  ASSERT_TRUE(control->crash);
  // Both the wall and the speed have to go: a further hit would set the timer back to RestTime and
  // the rider would never return.
  wall->setActive(false);
  control->speed = 0;
  sky::Rigidbody& body = *bikeRoot->getComponent<sky::Rigidbody>();
  bikeRoot->transform().setRotation(sky::euler(20, 35, -40));  // knocked over
  // Half of the one second RestTime, so the rider must still be off the bike.
  seconds(0.5f);
  EXPECT_FALSE(riding());
  EXPECT_GT(anim->timer, 0.0f);
  // The ragdoll has fallen while the rider lay off the bike.
  EXPECT_LT(bones.pelvis->transform().position().y, 1.0f);

  while (anim->timer > 0.0f) frames(1);
  EXPECT_TRUE(riding());
  EXPECT_FALSE(control->crash);
  EXPECT_EQ(rider->transform().localPosition(), anim->myPosition);
  EXPECT_NEAR(sky::angle(rider->transform().localRotation(), anim->myRotation), 0.0f, 1e-3f);
  expectRagdoll(false);
  EXPECT_TRUE(animator().enabled());
  // Read after the restore, when the rider turns with the bike again; the bike is to keep this
  // heading and lose its pitch and roll.
  const float yaw = rider->transform().eulerAngles().y;

  // The next physics step applies the push (10000 N on 250 kg for one 0.02 s step) and the turn.
  // (The falling ragdoll may have nudged the floating bike: compare the change.)
  const float before = body.velocity().y;
  // Frames of 0.005 s are shorter than the 0.02 s physics step, so the loop below ends after
  // exactly one step and the push is seen undiluted.
  const long stepsBefore = engine->physicsSteps();
  while (engine->physicsSteps() == stepsBefore) engine->frame(0.005f);
  const float pushed = body.velocity().y;
  // 10000 / 250 * 0.02 = 0.8 units per second upwards.
  EXPECT_NEAR(pushed - before, 10000.0f / 250.0f * engine->time().fixedDeltaTime, 1e-3f);
  EXPECT_NEAR(sky::angle(body.rotation(), sky::euler(0, yaw, 0)), 0.0f, 0.5f);
  // Once: later steps add nothing (no gravity on this body, nothing near it).
  frames(10);
  EXPECT_NEAR(body.velocity().y, pushed, 1e-3f);
}

TEST_F(RiderTest, GroundedStaysTrueForAFifthOfASecondAndTheLeanThenDecays) {
  ASSERT_NO_FATAL_FAILURE(make(Ahead::nothing));
  control->speed = 100;
  // The steer value reaches the animator as "right", the lean.
  control->steer = 1;
  frames(3);
  EXPECT_TRUE(animator().getBool("grounded"));
  EXPECT_EQ(animator().getFloat("right"), 1.0f);
  control->grounded = false;
  const float dt = 1.0f / 60.0f;
  int dropped = -1;
  // The bound keeps a broken timer from looping for ever; dropped then stays -1 and fails the
  // range check below.
  for (int i = 1; i <= 20 && dropped < 0; ++i) {
    frames(1);
    if (!animator().getBool("grounded")) dropped = i;
    else EXPECT_EQ(animator().getFloat("right"), 1.0f) << i;  // the lean holds while grounded reads true
  }
  // 2 at 10 per second: gone after 0.2 s (12 frames at 60 Hz, one more for rounding).
  EXPECT_GE(dropped, 12);
  EXPECT_LE(dropped, 13);
  frames(1);
  // The frame in which grounded turns false still leaves the lean at 1. The decay starts one frame
  // later: 1 - 10/60 = 0.833, then 0.667.
  EXPECT_NEAR(animator().getFloat("right"), 1.0f - 10.0f * dt, 1e-5f);
  frames(1);
  EXPECT_NEAR(animator().getFloat("right"), 1.0f - 20.0f * dt, 1e-5f);
}

TEST_F(RiderTest, SignedSpeedIsNegativeWhenReversing) {
  ASSERT_NO_FATAL_FAILURE(make(Ahead::nothing));
  struct Case {
    int gear;
    bool backward;
    float want;
  } cases[] = {{0, true, -40}, {-1, true, -40}, {0, false, 40}, {1, true, 40}};
  control->speed = 40;
  for (const Case& c : cases) {
    control->currentGear = c.gear;
    control->Backward = c.backward;
    frames(1);
    EXPECT_EQ(animator().getFloat("speed"), c.want) << c.gear << " " << c.backward;
    EXPECT_EQ(anim->speed, c.want);
  }
}

TEST_F(RiderTest, IkPassLimbRules) {
  ASSERT_NO_FATAL_FAILURE(make(Ahead::nothing));
  frames(1);
  sky::GameObject* targets[4];
  const char* names[4] = {"RightGrip", "LeftGrip", "RightPeg", "LeftPeg"};
  for (int i = 0; i < 4; ++i) {
    targets[i] = engine->scene().createObject(names[i]);
    // Each target gets its own position and heading, so a goal taken from the wrong limb's target
    // shows up.
    targets[i]->transform().setPosition({float(i) + 1, 2, 3});
    targets[i]->transform().setEulerAngles({0, 10.0f * float(i + 1), 0});
  }
  anim->IKPoints.rightHand.reset(&targets[0]->transform());
  anim->IKPoints.leftHand.reset(&targets[1]->transform());
  anim->IKPoints.rightFoot.reset(&targets[2]->transform());
  anim->IKPoints.leftFoot.reset(&targets[3]->transform());
  // The columns of set and weight below, and the names above, follow this same order.
  const Goal order[4] = {Goal::RightHand, Goal::LeftHand, Goal::RightFoot, Goal::LeftFoot};
  // A marker that is no target's position, so a goal still holding it was not written.
  const glm::vec3 untouched(-7, -7, -7);

  struct Case {
    const char* name;
    bool ikActive;
    // Two separate inputs: the signed speed kept by BikeAnimation decides about reversing, the
    // controller's speed decides about the left foot.
    float signedSpeed, controllerSpeed;
    bool set[4];        // goal set from its target: right hand, left hand, right foot, left foot
    // Weights start at 0.5, so 1 means raised, 0 cleared and 0.5 left alone. With ik off only the
    // right hand is cleared. A limb whose goal is skipped while ik is on still gets weight 1.
    float weight[4];    // weights afterwards (position and rotation alike)
  } cases[] = {
      {"reversing at -1", true, -1.0f, 100, {false, true, false, false}, {1, 1, 1, 1}},
      {"reversing at -0.5", true, -0.5f, 100, {true, true, true, true}, {1, 1, 1, 1}},
      {"slow: no left foot at 30", true, 10, 30, {true, true, true, false}, {1, 1, 1, 1}},
      {"just above 30", true, 10, 30.01f, {true, true, true, true}, {1, 1, 1, 1}},
      {"ik off", false, 50, 100, {false, false, false, false}, {0, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    sky::Animator& a = animator();
    // Goals and weights outlive a call, so they are reset for each case; otherwise one row could
    // pass on the values of the row before.
    for (Goal g : order) {
      a.setIKPosition(g, untouched);
      a.setIKPositionWeight(g, 0.5f);
      a.setIKRotationWeight(g, 0.5f);
    }
    anim->ikActive = c.ikActive;
    anim->speed = c.signedSpeed;
    control->speed = c.controllerSpeed;
    // Called without a frame, because Update would work out anim->speed anew and overwrite the
    // case's value.
    anim->OnAnimatorIK(0);
    for (int i = 0; i < 4; ++i) {
      glm::vec3 want = c.set[i] ? targets[i]->transform().position() : untouched;
      EXPECT_EQ(a.getIKPosition(order[i]), want) << c.name << " limb " << i;
      if (c.set[i]) {
        EXPECT_NEAR(sky::angle(a.getIKRotation(order[i]), targets[i]->transform().rotation()), 0.0f, 1e-3f);
      }
      EXPECT_EQ(a.getIKPositionWeight(order[i]), c.weight[i]) << c.name << " limb " << i;
      EXPECT_EQ(a.getIKRotationWeight(order[i]), c.weight[i]) << c.name << " limb " << i;
    }
  }

  // An empty target is skipped; a disabled animator gets no goals at all.
  anim->ikActive = true;
  anim->speed = 50;
  anim->IKPoints.rightFoot.reset(nullptr);
  animator().setIKPosition(Goal::RightFoot, untouched);
  anim->OnAnimatorIK(0);
  EXPECT_EQ(animator().getIKPosition(Goal::RightFoot), untouched);
  // The left hand was set in each row with ik on, so its untouched goal here is due to the
  // disabled animator.
  animator().setEnabled(false);
  animator().setIKPosition(Goal::LeftHand, untouched);
  anim->OnAnimatorIK(0);
  EXPECT_EQ(animator().getIKPosition(Goal::LeftHand), untouched);
}

TEST_F(RiderTest, EveryFrameWorkAndTheIkPassAllocateNothing) {
  // The wall gives the probe ray something to hit, and the full rig gives apply() its bones.
  ASSERT_NO_FATAL_FAILURE(make(Ahead::wall, true));
  auto* rig = rider->getComponent<sky::RiderRig>();
  for (int i = 0; i < 4; ++i) {
    auto* t = engine->scene().createObject("Target");
    t->transform().setPosition({0.1f * float(i), 1.2f, 0.3f});
    (i == 0 ? anim->IKPoints.rightHand : i == 1 ? anim->IKPoints.leftHand
             : i == 2                           ? anim->IKPoints.rightFoot
                                                : anim->IKPoints.leftFoot)
        .reset(&t->transform());
  }
  // Well below 500, so the hits on the wall do not throw the rider; the last check confirms it.
  control->speed = 120;
  control->steer = 0.3f;
  // Lets first-use allocations happen before counting begins.
  frames(5);
  // The count starts when this object is built, so setup has to stay above it.
  skytest::AllocationScope scope;
  for (int i = 0; i < 200; ++i) {
    // Switches every 20 rounds, so both the grounded and the airborne paths are counted.
    control->grounded = (i / 20) % 2 == 0;
    anim->Update();  // includes the probe ray against the wall ahead (at a riding speed)
    anim->OnAnimatorIK(0);
    rig->apply(animator());
  }
  EXPECT_EQ(scope.count(), 0);
  EXPECT_TRUE(riding());
}

}  // namespace
}  // namespace ridertest
