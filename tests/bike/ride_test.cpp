// SPDX-License-Identifier: MIT
// Riding the bike in the physics world, headless: outcomes only (speeds, gears, poses).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/math/scalar.h"
#include "ride_fixture.h"

namespace biketest {
namespace {

// Every ride starts after two seconds at rest: the rear tyre's grip divisor starts at 0 and
// needs that long to settle near 1 (launching at once meets fifty times the tyre's grip).
struct Ride : RideFixture, ::testing::Test {
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(load());
    ride(2.0f);
  }
};

TEST_F(Ride, FullThrottleAcceleratesThroughTheGearsBelowTheLimit) {
  hold(1.0f);
  float top = 0;
  int highest = 0, downshifts = 0, last = bike->currentGear;
  double lastShift = -10, closest = 10;
  ride(14.0f, [&] {
    top = std::max(top, bike->speed);
    if (bike->currentGear < last) ++downshifts;
    if (bike->currentGear > last) {
      double t = engine->time().timeSinceLevelLoad;
      closest = std::min(closest, t - lastShift);
      lastShift = t;
    }
    last = bike->currentGear;
    highest = std::max(highest, last);
  });
  EXPECT_GE(closest, 1.0 - 1.0 / 60.0);  // an upshift blocks the next one for a second
  EXPECT_GT(top, 100.0f);
  EXPECT_LT(top, bike->bikeSetting.LimitForwardSpeed);
  EXPECT_GE(highest, 4);
  EXPECT_EQ(downshifts, 0);
  EXPECT_GT(root().position().z, 100.0f);
  EXPECT_NEAR(root().position().x, 0.0f, 3.0f);  // straight on
  EXPECT_GT(uprightness(), 0.95f);
  EXPECT_TRUE(bike->grounded);
}

TEST_F(Ride, SpeedLimiterHoldsTheTopSpeed) {
  bike->bikeSetting.LimitForwardSpeed = 60.0f;
  hold(1.0f);
  float top = 0, late = 1e9f;
  ride(6.0f, [&] { top = std::max(top, bike->speed); });
  ride(3.0f, [&] {
    top = std::max(top, bike->speed);
    late = std::min(late, bike->speed);
  });
  EXPECT_LT(top, 66.0f);  // the limiter cuts in at 60; one step of drive may overshoot a little
  EXPECT_GT(late, 50.0f);
}

TEST_F(Ride, BrakingStopsThenBackThrottleReverses) {
  hold(1.0f);
  ride(5.0f);
  float fast = bike->speed;
  ASSERT_GT(fast, 50.0f);
  hold(-1.0f);
  float slowest = 1e9f;
  double stopAt = -1;
  ride(6.0f, [&] {
    slowest = std::min(slowest, bike->speed);
    if (stopAt < 0 && bike->speed < 1.0f) stopAt = engine->time().timeSinceLevelLoad;
  });
  EXPECT_LT(slowest, 1.0f);
  EXPECT_GT(stopAt, 0.0);
  // Held on: first shifts down to reverse and the bike backs away.
  float zStop = root().position().z;
  ride(4.0f);
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_TRUE(bike->Backward);
  EXPECT_LT(root().position().z, zStop - 1.0f);
  EXPECT_LT(glm::dot(rb().velocity(), root().forward()), 0.0f);
  EXPECT_LT(bike->speed, bike->bikeSetting.LimitBackwardSpeed + 6.0f);
}

TEST_F(Ride, ReverseLimiterHoldsTheBackwardSpeed) {
  bike->bikeSetting.LimitBackwardSpeed = 15.0f;
  hold(-1.0f);
  float top = 0;
  ride(8.0f, [&] { top = std::max(top, bike->speed); });
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_TRUE(bike->Backward);
  EXPECT_GT(top, 10.0f);
  EXPECT_LT(top, 19.0f);
  EXPECT_LT(root().position().z, -5.0f);
}

TEST_F(Ride, SteeringTurnsTheBike) {
  hold(1.0f);
  ride(3.0f);
  float turned = 0, last = heading();
  hold(0.6f, 1.0f);
  ride(1.5f, [&] {
    turned += sky::deltaAngle(last, heading());
    last = heading();
  });
  EXPECT_GT(turned, 30.0f);  // right turn: heading grows towards +x
  EXPECT_GT(root().position().x, 2.0f);
  EXPECT_GT(uprightness(), 0.9f);
  EXPECT_LT(bike->steer2, 0.0f);  // handlebar angle is -steer × lock
}

TEST_F(Ride, JumpsTheRampAndLandsUpright) {
  place({25, 0.75f, 0});
  ride(1.0f);
  hold(1.0f);
  bool airborne = false;
  float peak = 0;
  ride(9.0f, [&] {
    if (!wheel(0).isGrounded() && !wheel(1).isGrounded() && root().position().z > 45) airborne = true;
    peak = std::max(peak, root().position().y);
  });
  hold(0.0f);
  ride(1.0f);
  EXPECT_TRUE(airborne);
  EXPECT_GT(peak, 2.0f);
  EXPECT_GT(root().position().z, 70.0f);
  EXPECT_LT(root().position().y, 1.0f);
  EXPECT_GT(uprightness(), 0.95f);
  EXPECT_TRUE(wheel(0).isGrounded());
  EXPECT_TRUE(wheel(1).isGrounded());
}

TEST_F(Ride, ReleasedThrottleCoastsToAStop) {
  hold(1.0f);
  ride(4.0f);
  ASSERT_GT(bike->speed, 40.0f);
  hold(0.0f);
  ride(18.0f);  // engine braking is gentle (a few m/s²), so this takes a while from speed 90
  EXPECT_LT(bike->speed, 1.0f);
  EXPECT_GT(uprightness(), 0.95f);
  EXPECT_LE(bike->currentGear, 1);  // the box followed the revs down
}

TEST_F(Ride, RespawnHoldsTheBikeAtTheSpawnPointForHalfASecond) {
  hold(1.0f);
  ride(3.0f);
  hold(0.0f);
  int gearBefore = bike->currentGear;
  ASSERT_GT(gearBefore, 0);
  float revs = bike->motorRPM;
  bike->resetCarPosition();
  glm::vec3 spawn = bike->spawn_point->position();
  EXPECT_TRUE(rb().isKinematic);
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_EQ(bike->speed, 0.0f);
  EXPECT_EQ(bike->motorRPM, revs);  // nothing else is reset
  ride(0.4f);
  EXPECT_TRUE(rb().isKinematic);
  EXPECT_LT(glm::distance(root().position(), spawn), 1e-3f);
  ride(0.2f);
  EXPECT_FALSE(rb().isKinematic);
  ride(2.0f);
  EXPECT_LT(glm::distance(root().position(), spawn), 0.5f);  // settles on the ground there
  EXPECT_GT(uprightness(), 0.95f);
}

TEST_F(Ride, OffTheLedgeAndBackToTheSpawnPoint) {
  place({-60, 0.75f, 0});
  ride(1.0f);
  hold(1.0f);
  bool bothAirborne = false;
  ride(6.0f, [&] { bothAirborne |= !bike->grounded && !wheel(0).isGrounded() && !wheel(1).isGrounded(); });
  EXPECT_TRUE(bothAirborne);
  EXPECT_LT(root().position().y, -10.0f);
  hold(0.0f);
  bike->resetCarPosition();
  ride(2.0f);
  EXPECT_LT(glm::distance(root().position(), bike->spawn_point->position()), 0.5f);
}

TEST_F(Ride, NitroLiftsTheFrontIntoAWheelie) {
  hold(1.0f);
  ride(6.0f);
  ASSERT_GT(bike->speed, 60.0f);
  ASSERT_GE(bike->currentGear, 2);
  key("LeftShift", true);
  float most = 0;
  float reserve = bike->powerShift;
  ride(1.0f, [&] { most = std::max(most, bike->Wheelie); });
  EXPECT_TRUE(bike->shifting);
  EXPECT_LT(bike->powerShift, reserve);
  EXPECT_GT(most, 1.0f);
  EXPECT_LE(most, bike->bikeSetting.maxWheelie + 5.0f);
  key("LeftShift", false);
  ride(2.0f);
  EXPECT_FALSE(bike->shifting);
  EXPECT_EQ(bike->Wheelie, 0.0f);
}

/// One scripted ride: throttle, a turn, nitro, brake; returns the final pose.
void scriptedRide(RideFixture& f, glm::vec3& pos, glm::quat& rot, glm::vec3& vel) {
  f.hold(1.0f);
  f.ride(3.0f);
  f.hold(1.0f, 0.7f);
  f.ride(1.5f);
  f.key("LeftShift", true);
  f.hold(1.0f, -0.4f);
  f.ride(1.0f);
  f.key("LeftShift", false);
  f.hold(-1.0f);
  f.ride(1.5f);
  pos = f.root().position();
  rot = f.root().rotation();
  vel = f.rb().velocity();
}

TEST(RideDeterminism, SameScriptSamePoseBitForBit) {
  glm::vec3 p[2], v[2];
  glm::quat q[2];
  for (int run = 0; run < 2; ++run) {
    RideFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load());
    f.ride(2.0f);
    scriptedRide(f, p[run], q[run], v[run]);
  }
  EXPECT_EQ(std::memcmp(&p[0], &p[1], sizeof(glm::vec3)), 0) << p[0].z << " vs " << p[1].z;
  EXPECT_EQ(std::memcmp(&q[0], &q[1], sizeof(glm::quat)), 0);
  EXPECT_EQ(std::memcmp(&v[0], &v[1], sizeof(glm::vec3)), 0);
  EXPECT_GT(glm::length(p[0]), 10.0f);  // it did go somewhere
}

}  // namespace
}  // namespace biketest
