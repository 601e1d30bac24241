// SPDX-License-Identifier: MIT
// The chase cameras and the bike accessories: field of view, view cycling,
// line of sight, dashboard, RestBike lock-out, follow camera, police lights.
#include <gtest/gtest.h>

#include "../core/fixture.h"
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "bike/SmoothFollow.h"
#include "bike/register_bike.h"
#include "platform/anim/register_anim.h"
#include "platform/core/camera.h"
#include "platform/core/content.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"

using namespace sky;
using namespace bike;

namespace {

// Checks the chase camera against a real bike template whose behaviours are switched off, so the
// tests can write speed, gear and crash state directly and read the camera's answer after a frame.
// SetUp() registers the types, starts the engine, installs physics and animation, and only then
// loads the bike and adds the camera. The police light and follow camera tests need no bike
// template, so each starts a small engine of its own with just the bike types.
struct CameraTest : ::testing::Test, skytest::EngineFixture {
  std::unique_ptr<ContentLibrary> content;
  GameObject* player = nullptr;
  BikeControl* control = nullptr;
  BikeCamera* cam = nullptr;

  void SetUp() override {
    registerPhysicsTypes(types);
    registerAnimTypes(types);
    registerBikeTypes(types);
    start();
    installPhysics(*engine);
    installAnimation(*engine);
    // The builder callback adds nothing and reports success, which gives an empty scene at index 2
    // without reading a scene file.
    engine->loadSceneNow(2, [](Scene&, std::string&) { return true; });
    content = std::make_unique<ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
    std::string err;
    GameObject* prefab = content->templateRoot("bikes/bike1", err);
    ASSERT_NE(prefab, nullptr) << err;
    player = engine->instantiate(*prefab, glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    control = player->getComponent<BikeControl>();
    ASSERT_NE(control, nullptr);
    // The camera reads what the test writes: the bike's own behaviours (controller, rider) stay off.
    for (Behaviour* b : player->getComponentsInChildren<Behaviour>(true)) b->setEnabled(false);
    // A kinematic body is not moved by gravity or contacts, so the bike stays at the origin unless
    // a test moves it.
    player->getComponent<Rigidbody>()->setKinematic(true);
    GameObject* camObject = engine->scene().createObject("cam");
    camObject->addComponent<Camera>();
    cam = camObject->addComponent<BikeCamera>();
    frames(1);
  }
};

TEST_F(CameraTest, FieldOfViewWidensWithSpeed) {
  struct Case {
    float speed, fov;
  };
  // The expected values follow 60 + speed / 10, held between 60 and 90: speed 150 gives 75, 300
  // gives 90, and both -20 and 450 fall on a limit.
  for (auto c : {Case{-20, 60}, Case{0, 60}, Case{150, 75}, Case{300, 90}, Case{450, 90}}) {
    control->speed = c.speed;
    frames(1);
    EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->fieldOfView, c.fov) << "speed " << c.speed;
  }
}

TEST_F(CameraTest, KeyCCyclesTwoFixedViewsThenTheChaseView) {
  GameObject* v1 = engine->scene().createObject("view1");
  GameObject* v2 = engine->scene().createObject("view2");
  v1->transform().setPosition({10, 5, 0});
  v2->transform().setPosition({-10, 5, 0});
  cam->cameraSwitchView = {Ref<Transform>(&v1->transform()), Ref<Transform>(&v2->transform())};
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    // The key is held for one frame and released for another, so each pass of the loop is a
    // separate press.
    engine->input().keyDown("C");
    frames(1);
    engine->input().keyUp("C");
    frames(1);
    seen.push_back(cam->Switch);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  // The fourth press has come round to view 1 again, so the camera must stand where v1 was placed.
  EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(10, 5, 0)), 0, 1e-4);
}

TEST_F(CameraTest, ChaseViewStandsBehindAtDistanceUnlessAMaskedWallBlocks) {
  // Gives the camera time to settle before its distance is measured.
  frames(60);
  glm::vec3 pivot = player->transform().position() + glm::vec3(0, cam->height, 0);
  EXPECT_NEAR(glm::distance(cam->transform().position(), pivot), cam->distance, 1e-3);
  EXPECT_NEAR(cam->transform().eulerAngles().x, cam->Angle, 1e-2);

  // A wall 2 m behind the pivot on layer 9.
  glm::vec3 back = cam->transform().rotation() * glm::vec3(0, 0, -1);
  GameObject* wall = engine->scene().createObject("wall");
  wall->layer = 9;
  // The box is 1 m thick and centred 2.5 m behind the pivot, so its near face is at 2.0 m. Taking
  // the camera's rotation keeps that face square to the line of sight.
  wall->transform().setPosition(pivot + back * 2.5f);
  wall->transform().setRotation(cam->transform().rotation());
  auto* box = wall->addComponent<BoxCollider>();
  box->size = {20, 20, 1};
  frames(2);
  EXPECT_NEAR(glm::distance(cam->transform().position(), pivot), cam->distance, 1e-3);  // layer not masked
  // Bit 9 selects the wall's layer. Nothing else changes from the check above, so the camera's
  // move can only come from the mask.
  cam->lineOfSightMask = 1 << 9;
  frames(1);
  // In front of the wall by the clearance, so the near plane stays out of it; on the same line.
  EXPECT_NEAR(glm::distance(cam->transform().position(), pivot), 2.0f - cam->clearance, 0.05f);
  EXPECT_NEAR(glm::dot(glm::normalize(cam->transform().position() - pivot), back), 1.0f, 1e-4);
}

TEST_F(CameraTest, GearTextFollowsTheManualGearbox) {
  Text* gearText = engine->scene().createObject("gear")->addComponent<Text>();
  // A text no case expects, so the first row cannot pass unless the camera writes to it.
  gearText->text = "?";
  cam->BikeUI.GearText.reset(gearText);
  struct Case {
    bool automatic, neutral;
    int gear;
    const char* text;
    glm::vec4 color;
  };
  // The order of the rows matters: the automatic row has gear 5 but expects the "3" and the green
  // left by the row before it.
  const Case cases[] = {
      {false, true, 2, "N", {1, 1, 1, 1}},
      {false, false, 0, "R", {1, 0, 0, 1}},
      {false, false, 3, "3", {0, 1, 0, 1}},
      {true, false, 5, "3", {0, 1, 0, 1}},  // automatic: unchanged
  };
  for (const auto& c : cases) {
    control->bikeSetting.automaticGear = c.automatic;
    control->NeutralGear = c.neutral;
    control->currentGear = c.gear;
    frames(1);
    EXPECT_EQ(gearText->text, c.text);
    EXPECT_EQ(gearText->color, c.color);
  }
}

TEST_F(CameraTest, RestBikeActsOnceEveryTwoSecondsOfGameTime) {
  cam->RestBike();
  EXPECT_FLOAT_EQ(cam->restTime, 2.0f);
  frames(60);
  // Recorded part of the way through the lock-out, so a second call that restarted the timer would
  // show as a jump back to 2.
  float left = cam->restTime;
  cam->RestBike();
  EXPECT_FLOAT_EQ(cam->restTime, left);  // locked out
  // At this scale 2 s of real time is only 0.0002 s of game time, so a timer run on real time
  // would have reached zero and failed the check below.
  engine->time().timeScale = 0.0001f;
  seconds(2.0f);
  EXPECT_GT(cam->restTime, 0.9f);  // nearly stopped time barely counts it down
  engine->time().timeScale = 1.0f;
  // Long enough to use up the rest of the lock-out. The remaining time must stop at exactly 0 and
  // not run below it.
  seconds(1.1f);
  EXPECT_FLOAT_EQ(cam->restTime, 0.0f);
  cam->RestBike();
  EXPECT_FLOAT_EQ(cam->restTime, 2.0f);
}

TEST_F(CameraTest, CrashViewLooksAtTheRiderFromTheBike) {
  GameObject* rider = engine->scene().createObject("rider");
  // Straight ahead of the bike at the same height, so the expected view direction is exactly +z.
  rider->transform().setPosition(player->transform().position() + glm::vec3(0, 0, 6));
  cam->BikerMan.reset(&rider->transform());
  control->crash = true;
  frames(1);
  EXPECT_NEAR(glm::distance(cam->transform().position(), player->transform().position()), 0, 1e-4);
  EXPECT_NEAR(glm::distance(cam->transform().forward(), glm::vec3(0, 0, 1)), 0, 1e-4);
}

TEST(PoliceLightsTest, TwoRedTwoBlueThenAPause) {
  skytest::EngineFixture f;
  registerBikeTypes(f.types);
  f.start();
  GameObject* g = f.engine->scene().createObject("police");
  Light* red = f.engine->scene().createObject("red", g)->addComponent<Light>();
  Light* blue = f.engine->scene().createObject("blue", g)->addComponent<Light>();
  auto* p = g->addComponent<PoliceLights>();
  p->RedLights = {Ref<Light>(red)};
  p->BlueLights = {Ref<Light>(blue)};
  std::string pattern;
  for (int tick = 0; tick < 12; ++tick) {
    f.engine->frame(0.05f);  // one tick at 20 ticks per second
    pattern += red->enabled() ? 'R' : blue->enabled() ? 'B' : '.';
  }
  // Red is lit on ticks 0 and 2 and blue on ticks 4 and 6, with a dark tick after each flash; the
  // last four ticks are the pause.
  EXPECT_EQ(pattern, "R.R.B.B.....");
  p->activeLight = false;
  f.engine->frame(0.05f);
  EXPECT_FALSE(red->enabled());
  EXPECT_FALSE(blue->enabled());
}

TEST(SmoothFollowTest, ZeroDampingKeepsYawAndHeightAndEasesOnlyXZ) {
  skytest::EngineFixture f;
  registerBikeTypes(f.types);
  f.start();
  GameObject* bikeObject = f.engine->scene().createObject("bike");
  // The test hands the follow camera no target; this tag is all that marks the object as the one
  // to follow.
  bikeObject->tag = "Player";
  GameObject* camObject = f.engine->scene().createObject("cam");
  camObject->transform().setPosition({0, 7, -10});
  auto* follow = camObject->addComponent<SmoothFollow>();
  f.frames(1);
  EXPECT_EQ(SmoothFollow::ins.get(), follow);
  EXPECT_NEAR(camObject->transform().position().y, 7.0f, 1e-4);  // height damping 0 keeps it
  bikeObject->transform().setPosition({0, 0, 50});
  f.frames(1);
  // Before isStore is set, the camera reaches 50 - 10 = 40 within a single frame.
  EXPECT_NEAR(camObject->transform().position().z, 40.0f, 1e-3);  // distance 10 behind
  follow->isStore = true;
  follow->heightDamping = 1000;  // snaps: factor clamps to 1
  bikeObject->transform().setPosition({0, 0, 60});
  f.frames(1);
  // The wanted z is now 60 - 10 = 50. One frame covers 0.4 of the 10 m still to go, from 40 to 44,
  // while the height goes all the way from 7 to 2.
  EXPECT_NEAR(camObject->transform().position().z, 40.0f + 0.4f * 10.0f, 1e-3);  // 40 % of the way
  EXPECT_NEAR(camObject->transform().position().y, 2.0f, 1e-3);
}

}  // namespace
