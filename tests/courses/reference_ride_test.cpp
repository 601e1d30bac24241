// SPDX-License-Identifier: MIT
// The bikes' reference ride: the keyboard autopilot takes each bike from rest along the test
// ground's flat strip, where nothing holds it below its own top speed. Each dearer bike is
// quicker over the distance.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../bike/ride_fixture.h"
#include "game/autopilot.h"

namespace {

constexpr float kDistance = 600.0f;  // m from the start line
constexpr double kGiveUp = 60.0;     // s: a ride not over by then counts as failed

double referenceTime(int bikeNumber) {
  biketest::RideFixture f;
  f.bikeTemplate = "bikes/bike" + std::to_string(bikeNumber);
  f.load();
  if (::testing::Test::HasFatalFailure()) return 0.0;
  f.ride(2.0f);  // standing at the line while the tyre's grip settles, as at a level's start
  game::Autopilot pilot;
  game::RiderKeys held;
  const float z0 = f.root().position().z;
  double t = 0.0;
  while (f.root().position().z - z0 < kDistance && t < kGiveUp) {
    game::Autopilot::feed(f.engine->input(), pilot.update(*f.bike, 1.0f / 60.0f), held);
    f.ride(1.0f / 60.0f);
    t += 1.0 / 60.0;
  }
  EXPECT_NEAR(f.root().position().x, 0.0f, 3.0f) << "bike " << bikeNumber << " left its lane";
  EXPECT_GT(f.uprightness(), 0.95f) << "bike " << bikeNumber;
  return t;
}

TEST(ReferenceRide, TestStripTimeFallsFromTheFirstBikeToTheLast) {
  std::vector<double> times;
  for (int n = 1; n <= 7; ++n) {
    times.push_back(referenceTime(n));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::printf("bike %d: %.0f m in %.3f s\n", n - 1, kDistance, times.back());
    ASSERT_LT(times.back(), kGiveUp) << "bike " << n - 1 << " never covered the distance";
  }
  // At least a hundredth quicker each: a gap that small tuning changes leave in place.
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_LT(times[i], times[i - 1] * 0.99) << "bike " << i << " against bike " << i - 1;
}

}  // namespace
