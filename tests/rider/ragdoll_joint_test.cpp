// SPDX-License-Identifier: MIT
// Ragdoll joints: a swinging bone stays on its joint and inside its cone or hinge range.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/ragdoll_joint.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

struct JointTest : RiderFixture, ::testing::Test {
  sky::Rigidbody* parent = nullptr;
  sky::Rigidbody* bone = nullptr;
  sky::RagdollJoint* joint = nullptr;

  // A kinematic anchor 3 m up with a 0.5 m bone hanging from it (joint at the bone's origin).
  void make(bool hinge, bool boneKinematic = false) {
    ASSERT_NO_FATAL_FAILURE(load([&](sky::Scene& s) {
      sky::GameObject* top = s.createObject("Anchor");
      top->transform().setPosition({0, 3, 0});
      parent = top->addComponent<sky::Rigidbody>();
      parent->isKinematic = true;
      sky::GameObject* b = child(s, top, "Bone", {0, -0.1f, 0});
      bone = b->addComponent<sky::Rigidbody>();
      bone->mass = 3;
      bone->isKinematic = boneKinematic;
      auto* c = b->addComponent<sky::CapsuleCollider>();
      c->center = {0, -0.25f, 0};
      c->radius = 0.05f;
      c->height = 0.5f;
      joint = b->addComponent<sky::RagdollJoint>();
      joint->connectedBody.reset(parent);
      joint->swingLimit = 30;
      joint->twistLimit = 10;
      joint->hinge = hinge;
      joint->minAngle = 0;
      joint->maxAngle = 60;
    }));
  }
  float swingDegrees() const {
    glm::vec3 down = bone->rotation() * glm::vec3(0, -1, 0);
    return glm::degrees(std::acos(std::clamp(glm::dot(down, glm::vec3(0, -1, 0)), -1.0f, 1.0f)));
  }
};

TEST_F(JointTest, ABoneKickedSidewaysStaysOnItsJointAndInItsCone) {
  ASSERT_NO_FATAL_FAILURE(make(false));
  bone->setVelocity({4, 0, 2});
  bone->setAngularVelocity({0, 6, 5});
  float worstGap = 0, worstSwing = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    worstGap = std::max(worstGap, joint->gap());
    if (i > 30) worstSwing = std::max(worstSwing, swingDegrees());
  }
  EXPECT_LT(worstGap, 0.08f);   // soft: a few centimetres while kicked
  EXPECT_LT(joint->gap(), 0.02f);
  EXPECT_LT(worstSwing, 30.0f + 8.0f);
  EXPECT_GT(bone->position().y, 2.5f);  // unheld it would have fallen about 5 m
}

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisWithinItsRange) {
  ASSERT_NO_FATAL_FAILURE(make(true));
  bone->setAngularVelocity({8, 0, 6});  // about the hinge and across it
  bone->setVelocity({0, 0, 1.5f});
  float worstOff = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    glm::quat turn = joint->relativeTurn();
    glm::vec3 x = turn * glm::vec3(1, 0, 0);  // the hinge axis stays put
    worstOff = std::max(worstOff, glm::degrees(std::acos(std::clamp(x.x, -1.0f, 1.0f))));
  }
  EXPECT_LT(worstOff, 8.0f);
  glm::vec3 down = joint->relativeTurn() * glm::vec3(0, -1, 0);
  float angle = glm::degrees(std::atan2(-down.z, -down.y));  // + about x swings -y towards -z
  EXPECT_GT(angle, -8.0f);
  EXPECT_LT(angle, 68.0f);
  EXPECT_LT(joint->gap(), 0.03f);
}

TEST_F(JointTest, AKinematicBoneIsLeftAlone) {
  ASSERT_NO_FATAL_FAILURE(make(false, true));
  const glm::vec3 at = bone->position();
  frames(30);
  EXPECT_EQ(bone->position(), at);
  EXPECT_EQ(bone->velocity(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace ridertest
