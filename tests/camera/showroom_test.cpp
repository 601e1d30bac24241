// SPDX-License-Identifier: MIT
// The shipped showroom: a mouse drag orbits the bike on show so it can be seen from every side,
// it spins slowly on its own, and the viewer's Next carries the orbit to the next bike.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "camera/TouchCam.h"
#include "camera/Viewer.h"
#include "core/fixture.h"
#include "courses/course_fixture.h"
#include "platform/anim/register_anim.h"
#include "platform/core/content.h"
#include "platform/physics/register_physics.h"
#include "wiring/wiring.h"

using namespace sky;
using camera::TouchCam;
using camera::Viewer;

namespace {

constexpr int kShowroom = 3;
constexpr float kDt = 1.0f / 60.0f;

struct Showroom : ::testing::Test, skytest::EngineFixture {
  std::unique_ptr<ContentLibrary> content;
  Transform* cam = nullptr;
  TouchCam* orbit = nullptr;
  Viewer* viewer = nullptr;

  void SetUp() override {
    wiring::registerAllTypes(types);
    engine = std::make_unique<Engine>(types, *prefs);
    content = std::make_unique<ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
    engine->setContent(content.get());
    installUi(*engine);
    installAnimation(*engine);
    installPhysics(*engine);
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(kShowroom, &err)) << err;
    GameObject* camObject = engine->scene().find("Main Camera");
    ASSERT_NE(camObject, nullptr);
    cam = &camObject->transform();
    orbit = camObject->getComponent<TouchCam>();
    viewer = engine->scene().findObjectOfType<Viewer>();
    ASSERT_NE(orbit, nullptr);
    ASSERT_NE(viewer, nullptr);
    frames(120);  // the camera settles on the first bike
  }
  void TearDown() override {
    engine.reset();
    TouchCam::isDrag = false;
  }
  glm::vec3 shown() const { return viewer->activeObject->transform().position() + viewer->cameraOffset; }
  // Degrees between the camera's view and the line to the bike on show.
  float offAim() const {
    glm::vec3 to = glm::normalize(shown() - cam->position());
    return glm::degrees(std::acos(std::clamp(glm::dot(cam->forward(), to), -1.0f, 1.0f)));
  }
  // The side of the bike the camera stands on, in the bike's own frame: 0 front, 1 right, 2 back, 3 left.
  int side() const {
    glm::vec3 local = glm::inverse(viewer->activeObject->transform().rotation()) * (cam->position() - shown());
    float a = std::atan2(local.x, local.z);  // 0 straight ahead of the bike
    return static_cast<int>(std::floor(std::fmod(glm::degrees(a) + 405.0f, 360.0f) / 90.0f)) % 4;
  }
  // A horizontal mouse drag of `frames` frames at `step` pixels a frame.
  void drag(int frameCount, float step) {
    glm::vec2 at{400, 360};
    engine->input().mouseMove(at);
    engine->input().pointer({PointerAction::Down, at, -1});
    engine->frame(kDt);
    for (int f = 0; f < frameCount; ++f) {
      at.x += step;
      engine->input().mouseMove(at);
      engine->input().pointer({PointerAction::Move, at, -1});
      engine->frame(kDt);
    }
    engine->input().pointer({PointerAction::Up, at, -1});
    engine->frame(kDt);
  }
  void clickNext() {
    float w = 1280, h = 720, bw = w * 0.1f, bh = h * 0.05f, g = h * 0.025f;
    glm::vec2 pixel{w * 0.5f + g + bw / 2, h - (h - h * 0.05f - bh / 2)};
    engine->input().pointer({PointerAction::Down, pixel, -1});
    engine->input().pointer({PointerAction::Up, pixel, -1});
    engine->frame(kDt);
  }
};

TEST_F(Showroom, DraggingOrbitsTheBikeSoEverySideIsSeen) {
  orbit->rotationSpeed = 0;  // only the drags turn the camera here
  std::set<int> sides{side()};
  float yaw0 = orbit->x;
  for (int i = 0; i < 8; ++i) {
    drag(10, 10.0f);  // 10 px a frame: 5 degrees a frame from the second move on, 45 a drag
    frames(30);
    sides.insert(side());
    EXPECT_LT(offAim(), 6.0f) << "drag " << i << ": the bike left the middle of the view";
    float d = glm::distance(cam->position(), shown());
    EXPECT_GT(d, 1.5f) << "drag " << i;
    EXPECT_LT(d, 3.5f) << "drag " << i;
  }
  EXPECT_NEAR(orbit->x - yaw0, 360.0f, 10.0f);
  EXPECT_EQ(sides.size(), 4u) << "not seen from every side";
}

TEST_F(Showroom, BetweenDragsItSpinsSlowly) {
  float yaw0 = orbit->x;
  int side0 = side();
  frames(60);
  float rate = orbit->x - yaw0;
  EXPECT_GT(rate, 5.0f);   // degrees in a second: it moves
  EXPECT_LT(rate, 40.0f);  // but slowly enough to look at
  frames(60 * 6);
  EXPECT_NE(side(), side0);
  EXPECT_LT(offAim(), 6.0f);
}

TEST_F(Showroom, NextCarriesTheOrbitToTheNextBike) {
  GameObject* first = viewer->activeObject.get();
  drag(9, 10.0f);
  clickNext();
  ASSERT_NE(viewer->activeObject.get(), first);
  frames(150);
  EXPECT_LT(offAim(), 6.0f);
  EXPECT_LT(glm::distance(cam->position(), shown()), 3.5f);
  drag(9, -10.0f);  // and it orbits the new bike
  frames(30);
  EXPECT_LT(offAim(), 6.0f);
}

}  // namespace
