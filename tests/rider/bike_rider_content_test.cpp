// SPDX-License-Identifier: MIT
// The rider as the bike templates carry him: seated with hands and feet on the bike,
// thrown as a ragdoll that holds together, and put back on after the rest time.
#include <gtest/gtest.h>

#include <memory>

#include "bike/BikeAnimation.h"
#include "bike/BikeControl.h"
#include "platform/anim/ragdoll_joint.h"
#include "platform/core/content.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

struct ContentRider : RiderFixture, ::testing::Test {
  std::unique_ptr<sky::ContentLibrary> content;
  bike::BikeAnimation* anim = nullptr;
  bike::BikeControl* control = nullptr;

  void SetUp() override {
    start();
    sky::installPhysics(*engine);
    sky::installAnimation(*engine);
    content = std::make_unique<sky::ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
    engine->setContent(content.get());
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(
        2, [&](sky::Scene& s, std::string& e) { return content->buildSceneFile(s, "scenes/test_ride.json", e); }, &err))
        << err;
    anim = engine->findObjectOfType<bike::BikeAnimation>();
    ASSERT_NE(anim, nullptr);
    control = anim->BikeScript.get();
    ASSERT_NE(control, nullptr);
  }
  sky::Transform& bone(const char* path) const { return *anim->player->find(path); }
};

TEST_F(ContentRider, SitsOnTheBikeWithHandsOnTheGripsAndFeetOnThePegs) {
  seconds(1.0f);
  EXPECT_EQ(anim->player->parent(), control->bikeSetting.MainBody.get());
  EXPECT_FALSE(control->crash);
  const struct {
    const char* bone;
    sky::Ref<sky::Transform> bike::BikeAnimation::IKPointsClass::* target;
  } limbs[] = {{"Pelvis/Spine/UpperArmL/ForearmL/HandL", &bike::BikeAnimation::IKPointsClass::leftHand},
               {"Pelvis/Spine/UpperArmR/ForearmR/HandR", &bike::BikeAnimation::IKPointsClass::rightHand},
               {"Pelvis/ThighR/ShinR/FootR", &bike::BikeAnimation::IKPointsClass::rightFoot}};
  for (const auto& l : limbs) {
    glm::vec3 target = (anim->IKPoints.*l.target)->position();
    EXPECT_LT(glm::length(bone(l.bone).position() - target), 0.02f) << l.bone;
  }
  for (auto* rb : anim->player->gameObject().getComponentsInChildren<sky::Rigidbody>()) EXPECT_TRUE(rb->isKinematic);
  for (auto* c : anim->player->gameObject().getComponentsInChildren<sky::Collider>()) EXPECT_FALSE(c->enabled());
}

TEST_F(ContentRider, ACrashThrowsARagdollThatHoldsTogetherAndComesBack) {
  seconds(0.5f);
  // A wall right ahead of the probe, and a bike reading fast (its controller is held still).
  sky::GameObject* wall = engine->scene().createObject("Wall");
  wall->transform().setPosition(anim->eventPoint->position() + anim->eventPoint->forward() * 0.6f);
  wall->transform().setRotation(anim->eventPoint->rotation());
  wall->addComponent<sky::BoxCollider>()->size = {3, 3, 0.2f};
  control->setEnabled(false);
  control->speed = 600;
  frames(1);
  ASSERT_TRUE(control->crash);
  EXPECT_EQ(anim->player->parent(), nullptr);
  control->speed = 0;
  wall->setActive(false);

  const float pelvisStart = bone("Pelvis").position().y;
  float highest = pelvisStart;
  auto joints = anim->player->gameObject().getComponentsInChildren<sky::RagdollJoint>();
  ASSERT_EQ(joints.size(), 10u);
  float worstGap = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    highest = std::max(highest, bone("Pelvis").position().y);
    for (auto* j : joints) worstGap = std::max(worstGap, j->gap());
  }
  // The bones stay on their joints (soft joints give a few centimetres where the bike presses
  // on the legs), and nothing is flung away.
  EXPECT_LT(worstGap, 0.15f);
  for (auto* j : joints) EXPECT_LT(j->gap(), 0.08f) << j->gameObject().name;
  EXPECT_LT(highest, pelvisStart + 0.3f);
  control->setEnabled(true);
  seconds(anim->RestTime);
  EXPECT_EQ(anim->player->parent(), control->bikeSetting.MainBody.get());
  EXPECT_FALSE(control->crash);
  EXPECT_EQ(anim->player->localPosition(), anim->myPosition);
}

}  // namespace
}  // namespace ridertest
