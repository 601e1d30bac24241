// SPDX-License-Identifier: MIT
// The chase camera on the shipped gameplay scene and real course pieces: it stays clear of the
// course inside a loop and over a deck edge the bike falls from, the camera key cycles the
// bike's views, and the crash view follows the thrown rider.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/BikeAnimation.h"
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "courses/course_fixture.h"
#include "platform/core/engine.h"
#include "platform/math/loop_path.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace sky;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kRideHeight = 0.7f;  // bike root above the ground line

// The centre line of a course's loop piece, from the params on its collider.
LoopPath loopOf(const GameObject& loop) {
  const std::vector<float>& p = loop.getComponent<MeshCollider>()->params;
  return LoopPath(p[0], p[2]);
}

struct ChaseOnCourse : ::testing::Test, coursetest::GameplayFixture {
  GameObject* bike = nullptr;
  bike::BikeCamera* cam = nullptr;
  PhysicsWorld* world = nullptr;

  void loadLevel(int level, int bikeIndex = 0) {
    ASSERT_EQ(load(level, bikeIndex), "");
    bike = engine->findWithTag("Player");
    ASSERT_NE(bike, nullptr);
    GameObject* camObject = engine->scene().find("cam-placeholder");
    ASSERT_NE(camObject, nullptr);
    cam = camObject->getComponent<bike::BikeCamera>();
    ASSERT_NE(cam, nullptr);
    world = engine->scene().system<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
  }
  // The test moves the bike itself: no controller, no physics pushing it about.
  void holdBike() {
    bikeControl()->setEnabled(false);
    bike->getComponent<Rigidbody>()->setKinematic(true);
  }
  void place(glm::vec3 pos, glm::quat rot) {
    bike->transform().setPosition(pos);
    bike->transform().setRotation(rot);
  }
  glm::vec3 camPos() const { return cam->transform().position(); }
  // True when nothing of the course lies between the two points.
  bool clear(glm::vec3 a, glm::vec3 b) const {
    glm::vec3 d = b - a;
    float len = glm::length(d);
    return len < 1e-4f || !world->raycast(a, d / len, len, 1, bike->getComponent<Rigidbody>());
  }
  // Nothing of the course within `r` of the camera along the six axes: not in or touching a surface.
  bool roomAround(glm::vec3 p, float r) const {
    for (glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                        glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)})
      if (world->raycast(p, d, r, 1, bike->getComponent<Rigidbody>())) return false;
    return true;
  }
};

TEST_F(ChaseOnCourse, InsideALoopTheCameraStaysInsideWithTheBikeInSight) {
  loadLevel(7);
  GameObject* loop = engine->scene().find("Loop0");
  ASSERT_NE(loop, nullptr);
  holdBike();
  const LoopPath path = loopOf(*loop);
  const Transform& frame = loop->transform();
  // Bike poses round the loop's inner surface, as the piece builds it.
  auto pose = [&](float u) {
    LoopFrame f = path.at(u);
    glm::vec3 p = f.position + f.up * kRideHeight;
    return std::make_pair(frame.position() + frame.rotation() * p, frame.rotation() * lookRotation(f.forward, f.up));
  };
  glm::vec3 entry = frame.rotation() * glm::vec3(0, 0, 1);
  float entryYaw = glm::degrees(std::atan2(entry.x, entry.z));
  float worstSwing = 0;
  auto rideRound = [&](int& blocked, int& cramped) {
    blocked = cramped = 0;
    worstSwing = 0;
    for (int i = 0; i <= 24; ++i) {
      auto [p, r] = pose(float(i) / 24.0f);
      for (int f = 0; f < 6; ++f) {  // a loop ridden at 30 m/s: a few frames per pose
        place(p, r);
        engine->frame(kDt);
        glm::vec3 c = camPos();
        if (!clear(c, p)) ++blocked;
        if (!roomAround(c, 0.15f)) ++cramped;
        float swing = std::abs(std::remainder(cam->transform().eulerAngles().y - entryYaw, 360.0f));
        worstSwing = std::max(worstSwing, swing);
      }
    }
  };
  int blocked = 0, cramped = 0;
  cam->lineOfSightMask = 0;  // no course collision: the fault this guards against shows
  rideRound(blocked, cramped);
  ASSERT_GT(blocked, 0) << "the loop never came between an unguarded camera and the bike";
  cam->lineOfSightMask = 1;  // as shipped
  rideRound(blocked, cramped);
  EXPECT_EQ(blocked, 0) << "frames where the loop hid the bike from the camera";
  EXPECT_EQ(cramped, 0) << "frames with the camera in or against the loop's surface";
  EXPECT_LT(worstSwing, 20.0f) << "the camera swung round with the bike's yaw over the top";
}

// Too slow over the top, the bike drops from the loop's ceiling to its floor: all the way down
// and after, the camera stays clear of the loop's decks and keeps the bike in sight.
TEST_F(ChaseOnCourse, AFallInsideALoopNeverPutsTheCameraInOrBehindItsDecks) {
  loadLevel(7);
  GameObject* loop = engine->scene().find("Loop0");
  ASSERT_NE(loop, nullptr);
  const LoopPath path = loopOf(*loop);
  const Transform& frame = loop->transform();
  // Ridden up to just before the top at a crawl, then let go of.
  const LoopFrame top = path.at(0.45f);
  place(frame.position() + frame.rotation() * (top.position + top.up * kRideHeight),
        frame.rotation() * lookRotation(top.forward, top.up));
  auto* body = bike->getComponent<Rigidbody>();
  body->setVelocity(frame.rotation() * top.forward * 3.0f);
  body->setAngularVelocity(glm::vec3(0));
  int blocked = 0, cramped = 0, frames = 0;
  float lowest = 1e9f;
  for (int f = 0; f < 150; ++f) {
    engine->frame(kDt);
    glm::vec3 c = camPos(), b = bike->transform().position();
    lowest = std::min(lowest, b.y - frame.position().y);
    ++frames;
    if (!clear(c, b)) ++blocked;
    if (!roomAround(c, 0.15f)) ++cramped;
  }
  ASSERT_LT(lowest, 3.0f) << "the bike never came down from the top";
  EXPECT_EQ(blocked, 0) << "frames of " << frames << " where the loop hid the bike from the camera";
  EXPECT_EQ(cramped, 0) << "frames of " << frames << " with the camera in or against the loop's decks";
}

TEST_F(ChaseOnCourse, OffADeckEdgeItFollowsDownThenHoldsAboveTheDeckLookingAtTheBike) {
  loadLevel(1);  // 15 m to 60 m of the first deck have no rails
  holdBike();
  glm::vec3 start = bike->transform().position();
  auto deck = world->raycast(start, {0, -1, 0}, 3.0f, 1, bike->getComponent<Rigidbody>());
  ASSERT_TRUE(deck);
  float deckTop = deck->point.y;
  // Ride 30 m along the deck, then veer right off the edge and drop 12 m (above the fall zone).
  glm::quat veer = euler(0, 35, 0);
  glm::vec3 p = start;
  for (int f = 0; f < 90; ++f) {
    p.z += 20.0f * kDt;
    place(p, glm::quat(1, 0, 0, 0));
    engine->frame(kDt);
  }
  float camAtEdge = camPos().y;
  ASSERT_FALSE(cam->falling());
  glm::vec3 v = veer * glm::vec3(0, 0, 20.0f);
  int under = 0, hidden = 0, settled = 0;
  for (int f = 0; f < 240 && p.y > deckTop - 12.0f; ++f) {
    p += v * kDt;
    if (std::abs(p.x - start.x) > 3.5f) v.y -= 9.81f * kDt;  // past the edge of the 6 m deck
    place(p, veer);
    engine->frame(kDt);
    glm::vec3 c = camPos();
    // Over the deck's footprint the camera must be above its top, never below it.
    if (std::abs(c.x - start.x) < 3.2f && c.y < deckTop + 0.3f) ++under;
    if (p.y < deckTop - 4.0f) {  // well into the fall: the view has settled
      ++settled;
      if (!clear(c, p)) ++hidden;
      glm::vec3 toBike = glm::normalize(p + glm::vec3(0, cam->height, 0) - c);
      EXPECT_GT(glm::dot(cam->transform().forward(), toBike), 0.99f) << "looks away from the bike, frame " << f;
    }
  }
  ASSERT_GT(settled, 10);
  EXPECT_TRUE(cam->falling());
  EXPECT_EQ(under, 0) << "frames with the camera under the deck";
  EXPECT_EQ(hidden, 0) << "frames where the deck hid the falling bike";
  float held = camPos().y;
  EXPECT_LT(held, camAtEdge) << "it did not follow the bike down";
  EXPECT_NEAR(held, deckTop + cam->holdHeight, 0.3f) << "it did not hold above the deck";
  EXPECT_GT(held - p.y, 10.0f);
}

TEST_F(ChaseOnCourse, TheCameraKeyCyclesBehindLowAndCloseFarAbove) {
  for (int b = 1; b < 7; ++b) {  // every bike brings its two views
    loadLevel(1, b);
    engine->frame(kDt);
    engine->input().keyDown("C");
    engine->frame(kDt);
    engine->input().keyUp("C");
    engine->frame(kDt);
    EXPECT_EQ(cam->Switch, 1) << "bike index " << b;
  }
  loadLevel(1);
  holdBike();
  glm::vec3 p = bike->transform().position();
  struct View {
    int expectSwitch;
    float minBack, maxBack;      // m behind the bike
    float minHeight, maxHeight;  // m above the bike's root
  };
  const View views[] = {
      {1, 1.5f, 3.5f, -0.2f, 1.0f},   // low and close
      {2, 7.0f, 14.0f, 5.0f, 11.0f},  // far above
      {0, 3.5f, 6.0f, 1.5f, 3.5f},    // behind
  };
  frames(30);
  for (const View& view : views) {
    engine->input().keyDown("C");
    engine->frame(kDt);
    engine->input().keyUp("C");
    for (int f = 0; f < 60; ++f) {  // rides on at 20 m/s
      p.z += 20.0f * kDt;
      place(p, glm::quat(1, 0, 0, 0));
      engine->frame(kDt);
    }
    ASSERT_EQ(cam->Switch, view.expectSwitch);
    glm::vec3 rel = camPos() - p;
    EXPECT_GT(-rel.z, view.minBack) << "view " << view.expectSwitch;
    EXPECT_LT(-rel.z, view.maxBack) << "view " << view.expectSwitch;
    EXPECT_GT(rel.y, view.minHeight) << "view " << view.expectSwitch;
    EXPECT_LT(rel.y, view.maxHeight) << "view " << view.expectSwitch;
    EXPECT_LT(std::abs(rel.x), 0.5f) << "view " << view.expectSwitch;
    glm::vec3 toBike = glm::normalize(p - camPos());
    EXPECT_GT(glm::dot(cam->transform().forward(), toBike), 0.9f) << "view " << view.expectSwitch << " misses the bike";
  }
}

TEST_F(ChaseOnCourse, TheCrashViewFollowsTheThrownRider) {
  loadLevel(1);
  holdBike();
  auto* anim = bike->getComponentInChildren<bike::BikeAnimation>();
  ASSERT_NE(anim, nullptr);
  GameObject* rider = &anim->player->gameObject();
  // Something in the way of the crash probe, hit at a crash speed: the rider's own throw runs.
  GameObject* wall = engine->scene().createObject("wall");
  wall->transform().setPosition(bike->transform().position() + glm::vec3(0, 0, 1.5f));
  wall->addComponent<BoxCollider>()->size = {4, 4, 0.5f};
  frames(2);
  bikeControl()->speed = 600;  // BikeControl's step is off (holdBike), so the value stays
  engine->frame(0.001f);  // shorter than a physics step: the probe sees the speed set above
  ASSERT_TRUE(bikeControl()->crash);
  ASSERT_EQ(rider->transform().parent(), nullptr) << "the rider was not thrown";
  GameObject* pelvis = rider->findChild("Pelvis");
  ASSERT_NE(pelvis, nullptr);
  engine->frame(kDt);  // the ragdoll goes live in this step
  for (Rigidbody* part : rider->getComponentsInChildren<Rigidbody>())
    part->setVelocity({3, 6, -2});  // the whole rider flung up, sideways and back
  glm::vec3 bikePos = bike->transform().position();
  float travelled = 0;
  glm::vec3 first = pelvis->transform().position();
  for (int f = 0; f < 40; ++f) {
    engine->frame(kDt);
    EXPECT_NEAR(glm::distance(camPos(), bikePos), 0.0f, 1e-3);
    glm::vec3 toRider = glm::normalize(pelvis->transform().position() - camPos());
    EXPECT_GT(glm::dot(cam->transform().forward(), toRider), 0.999f) << "frame " << f;
    travelled = glm::distance(pelvis->transform().position(), first);
  }
  EXPECT_GT(travelled, 1.0f) << "the rider hardly moved: the view followed nothing";
}

}  // namespace
