// SPDX-License-Identifier: MIT
// The procedural rider: goals reached, animated pose kept without goals, lean and tuck.
#include <gtest/gtest.h>

#include "platform/math/rotation.h"
#include "support/alloc_counter.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

struct RigTest : RiderFixture, ::testing::Test {
  RigBones bones;
  sky::Animator* anim = nullptr;
  sky::RiderRig* rig = nullptr;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(load([&](sky::Scene& s) {
      sky::GameObject* r = s.createObject("Rider");
      r->transform().setPosition({0, 1, 0});
      anim = r->addComponent<sky::Animator>();
      bones.build(s, r);
      rig = bones.wire(r);
    }));
    anim->setBool("grounded", true);
  }
  glm::vec3 pos(sky::GameObject* g) const { return g->transform().position(); }
};

TEST_F(RigTest, HandsAndFeetReachTheirGoals) {
  using G = sky::AvatarIKGoal;
  struct Goal {
    G goal;
    sky::GameObject* RigBones::* end;
    glm::vec3 at;
  } goals[] = {
      {G::LeftHand, &RigBones::handL, {-0.3f, 1.25f, 0.55f}},
      {G::RightHand, &RigBones::handR, {0.3f, 1.25f, 0.55f}},
      {G::LeftFoot, &RigBones::footL, {-0.2f, 0.45f, 0.25f}},
      {G::RightFoot, &RigBones::footR, {0.2f, 0.45f, 0.25f}},
  };
  const glm::quat grip = sky::euler(0, 0, 90);
  for (const Goal& g : goals) {
    anim->setIKPositionWeight(g.goal, 1);
    anim->setIKRotationWeight(g.goal, 1);
    anim->setIKPosition(g.goal, g.at);
    anim->setIKRotation(g.goal, grip);
  }
  rig->apply(*anim);
  for (const Goal& g : goals) {
    glm::vec3 got = pos(bones.*g.end);
    EXPECT_NEAR(glm::length(got - g.at), 0.0f, 1e-3f) << static_cast<int>(g.goal);
    EXPECT_NEAR(sky::angle((bones.*g.end)->transform().rotation(), grip), 0.0f, 0.1f);
  }
  // The bones keep their lengths: the solver turns them, it does not stretch them.
  EXPECT_NEAR(glm::length(pos(bones.forearmL) - pos(bones.upperArmL)), 0.3f, 1e-4f);
  EXPECT_NEAR(glm::length(pos(bones.footR) - pos(bones.shinR)), 0.44f, 1e-4f);
}

TEST_F(RigTest, GoalsNotSetInAPassLeaveTheAnimatedPose) {
  using G = sky::AvatarIKGoal;
  rig->apply(*anim);
  const glm::vec3 animatedHand = pos(bones.handR);
  // Weight 1 but no position given: the hand stays animated instead of reaching for (0, 0, 0).
  anim->setIKPositionWeight(G::RightHand, 1);
  rig->apply(*anim);
  EXPECT_NEAR(glm::length(pos(bones.handR) - animatedHand), 0.0f, 1e-4f);
  // Half weight: half way from the animated hand to the goal (within the chain's reach).
  glm::vec3 goal = animatedHand + glm::vec3(0, 0.1f, 0.05f);
  anim->setIKPosition(G::RightHand, goal);
  anim->setIKPositionWeight(G::RightHand, 0.5f);
  rig->apply(*anim);
  EXPECT_NEAR(glm::length(pos(bones.handR) - (animatedHand + goal) * 0.5f), 0.0f, 1e-3f);
}

TEST_F(RigTest, LeansIntoTurnsAndTucksInTheAir) {
  rig->apply(*anim);
  const glm::vec3 pelvisSeated = pos(bones.pelvis);
  const glm::vec3 headSeated = pos(bones.head);
  anim->setFloat("right", 1);
  rig->apply(*anim);
  EXPECT_GT(pos(bones.head).x, headSeated.x + 0.1f);  // rolls towards +x for a right turn
  anim->setFloat("right", 0);
  anim->setBool("grounded", false);
  seconds(0.5f);  // the animator system runs the rig each frame
  EXPECT_FLOAT_EQ(rig->tuck(), 1.0f);
  EXPECT_NEAR(pos(bones.pelvis).y, pelvisSeated.y - rig->tuckDrop, 1e-4f);
  EXPECT_LT(pos(bones.head).y, headSeated.y);  // folded down over the tank
  EXPECT_GT(pos(bones.head).z, headSeated.z);
  anim->setBool("grounded", true);
  frames(3);
  EXPECT_LT(rig->tuck(), 1.0f);
  EXPECT_GT(rig->tuck(), 0.0f);  // blends back rather than snapping
}

TEST_F(RigTest, PosingAllocatesNothing) {
  using G = sky::AvatarIKGoal;
  for (G g : {G::LeftHand, G::RightHand, G::LeftFoot, G::RightFoot}) {
    anim->setIKPositionWeight(g, 1);
    anim->setIKRotationWeight(g, 1);
    anim->setIKPosition(g, {0.1f, 1.1f, 0.4f});
  }
  anim->setFloat("speed", 120);
  anim->setFloat("right", -0.4f);
  rig->apply(*anim);
  skytest::AllocationScope scope;
  for (int i = 0; i < 100; ++i) rig->apply(*anim);
  EXPECT_EQ(scope.count(), 0);
}

}  // namespace
}  // namespace ridertest
