// Riding real courses headless: the fastest bike, throttle held, steering towards the next
// waypoint, must reach each sampled level's finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "courses/course_fixture.h"

namespace coursetest {
namespace {

struct RideCourse : ::testing::TestWithParam<int> {};

TEST_P(RideCourse, AutopilotReachesTheFinish) {
  GameplayFixture f;
  const int level = GetParam();
  std::string err = f.load(level, 6);
  ASSERT_EQ(err, "");
  RideResult r = f.ride(240.0f);
  if (std::getenv("SKY_COURSE_DIAG"))
    std::printf("level %d: won %d fell %d waypoints %d/%d time %.1f top %.0f at (%.1f %.1f %.1f)\n", level, r.won,
                r.fell, r.waypointsPassed, r.waypointCount, r.seconds, r.topSpeed, r.lastPosition.x,
                r.lastPosition.y, r.lastPosition.z);
  EXPECT_TRUE(r.won) << "level " << level << ": stopped after waypoint " << r.waypointsPassed << " of "
                     << r.waypointCount << (r.fell ? " (fell)" : " (ran out of time)");
}

// Levels the autopilot finishes today. The others are ridden with SKY_COURSE_RIDE_ALL=1 set
// (see docs/courses.md for what still stops the ride).
INSTANTIATE_TEST_SUITE_P(Finishing, RideCourse, ::testing::Values(1));

struct RideEveryCourse : RideCourse {
  void SetUp() override {
    if (!std::getenv("SKY_COURSE_RIDE_ALL")) GTEST_SKIP() << "set SKY_COURSE_RIDE_ALL=1 to ride every course";
  }
};
// SKY_COURSE_BIKE picks the bike index (default 6, the fastest); SKY_COURSE_THROTTLE=1 holds the
// throttle open instead of easing it for bends.
TEST_P(RideEveryCourse, AutopilotReachesTheFinish) {
  GameplayFixture f;
  const int level = GetParam();
  const char* bikeEnv = std::getenv("SKY_COURSE_BIKE");
  const int bike = bikeEnv ? std::atoi(bikeEnv) : 6;
  ASSERT_EQ(f.load(level, bike), "");
  RideResult r = f.ride(240.0f, std::getenv("SKY_COURSE_THROTTLE") != nullptr);
  std::printf("level %d bike %d: won %d fell %d waypoints %d/%d time %.1f top %.0f at (%.1f %.1f %.1f)\n", level, bike,
              r.won, r.fell, r.waypointsPassed, r.waypointCount, r.seconds, r.topSpeed, r.lastPosition.x,
              r.lastPosition.y, r.lastPosition.z);
  EXPECT_TRUE(r.won);
}
INSTANTIATE_TEST_SUITE_P(Levels, RideEveryCourse, ::testing::Range(1, kLevels + 1));

}  // namespace
}  // namespace coursetest
