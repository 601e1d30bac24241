// SPDX-License-Identifier: MIT
// The touch orbit camera: drags from pointer events, release rules, clamps and gains.
#include <gtest/gtest.h>

#include "../core/fixture.h"
#include "camera/TouchCam.h"
#include "platform/math/rotation.h"

using namespace sky;
using camera::TouchCam;

namespace {

// Puts a tagged player at (3, 0, 4) and a camera object carrying the orbit component in an
// otherwise bare scene, then runs one frame before the test body. Nothing hands the player to the
// camera, so the tag has to be set before that frame. Tests steer through pointer events, touches,
// or the camera's own fields.
struct TouchCamTest : ::testing::Test, skytest::EngineFixture {
  TouchCam* cam = nullptr;
  GameObject* player = nullptr;
  void SetUp() override {
    types.add<TouchCam>("TouchCam");
    start();
    player = engine->scene().createObject("bike");
    player->tag = "Player";
    player->transform().setPosition({3, 0, 4});
    cam = engine->scene().createObject("cam")->addComponent<TouchCam>();
    frames(1);
  }
  void mobile(bool on) { engine->platform().mobile = on; }
  void pointer(PointerAction a, glm::vec2 at) { engine->input().pointer({a, at, -1}); }
  void touches(std::vector<Touch> t) { engine->input().setTouches(std::move(t)); }
};

TEST_F(TouchCamTest, OrbitsThePlayerAtItsDistance) {
  cam->x = 90;
  cam->y = 0;
  frames(1);
  // A yaw of 90 turns the offset (0, 0, -10) into (-10, 0, 0), so the camera belongs at (-7, 0,
  // 4).
  glm::vec3 expected = glm::vec3(3, 0, 4) + euler(0, 90, 0) * glm::vec3(0, 0, -10);
  EXPECT_NEAR(glm::distance(cam->transform().position(), expected), 0, 1e-4);
}

TEST_F(TouchCamTest, ShortReleaseEndsTheDragAtOnceALongOneAfterTheCountdown) {
  struct Case {
    glm::vec2 from, to;
    bool dragRightAfterRelease;
  };
  const Case cases[] = {
      {{100, 100}, {300, 102}, false},  // horizontal swipe: vertical travel under 5 px
      {{100, 100}, {102, 300}, false},  // vertical swipe
      {{100, 100}, {300, 300}, true},   // diagonal: drag runs on until StartCounting
  };
  for (const auto& c : cases) {
    engine->input().mouseMove(c.from);
    pointer(PointerAction::Down, c.from);
    frames(1);
    engine->input().mouseMove(c.to);
    pointer(PointerAction::Move, c.to);
    frames(1);
    EXPECT_TRUE(TouchCam::isDrag);
    pointer(PointerAction::Up, c.to);
    frames(1);
    EXPECT_EQ(TouchCam::isDrag, c.dragRightAfterRelease);
    frames(3);  // 0.05 s: StartCounting has run with a 1/60 s frame > 0.01 s
    // Also the starting state the next case relies on, since the flag is static and carries over
    // between cases.
    EXPECT_FALSE(TouchCam::isDrag);
  }
}

TEST_F(TouchCamTest, PitchIsClampedYawIsNot) {
  EXPECT_FLOAT_EQ(TouchCam::ClampAngle(-400, -20, 80), -20);
  // Tells wrapping from plain clamping: 370 loses a turn and gives 10, where clamping alone would
  // give 80.
  EXPECT_FLOAT_EQ(TouchCam::ClampAngle(370, -20, 80), 10);
  EXPECT_FLOAT_EQ(TouchCam::ClampAngle(50, -20, 80), 50);
  EXPECT_FLOAT_EQ(TouchCam::ClampAngle(-30, -20, 80), -20);
  mobile(true);
  TouchCam::isDrag = true;
  cam->x = 350;
  // The vertical delta is negative yet drives the pitch up, far enough to meet the upper limit of
  // 80. The yaw gains 100 x 250 x 0.008 = 200 and ends at 550.
  touches({Touch{0, {10, 10}, {100, -5000}, TouchPhase::Moved}});
  engine->frame(1.0f / 60);
  EXPECT_FLOAT_EQ(cam->y, 80);
  EXPECT_NEAR(cam->x, 350 + 100 * 250 * 0.008f, 1e-3);  // past 360, not wrapped
}

TEST_F(TouchCamTest, ASecondFingerStopsTheOrbit) {
  mobile(true);
  TouchCam::isDrag = true;
  // Neither finger moves, so only the second touch can end the drag.
  touches({Touch{0, {10, 10}, {0, 0}, TouchPhase::Moved}, Touch{1, {50, 50}, {0, 0}, TouchPhase::Began}});
  engine->frame(1.0f / 60);
  EXPECT_FALSE(TouchCam::isDrag);
}

TEST_F(TouchCamTest, IdleSpinAndGains) {
  cam->rotationSpeed = 1;
  cam->x = 0;
  seconds(1.0f);
  EXPECT_NEAR(cam->x, 5.0f, 0.05f);  // 250 x 0.02 degrees a second
  // With the idle spin off, the yaw change measured below comes from the mouse alone.
  cam->rotationSpeed = 0;
  TouchCam::isDrag = true;
  float x0 = cam->x, y0 = cam->y;
  engine->input().mouseMove({0, 0});
  engine->frame(1.0f / 60);
  engine->input().mouseMove({10, 5});  // Mouse X 1.0, Mouse Y 0.5 axis units
  engine->frame(1.0f / 60);
  // 5 degrees of yaw, with no frame time in the product; the pitch below drops by 1.2 as the
  // mouse's y grows.
  EXPECT_NEAR(cam->x - x0, 1.0f * 250 * 0.02f, 1e-3);
  EXPECT_NEAR(cam->y - y0, -0.5f * 120 * 0.02f, 1e-3);
}

}  // namespace
