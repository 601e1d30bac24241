// SPDX-License-Identifier: MIT
// Riding real courses headless: the test rider follows the waypoints, easing the throttle for
// bends and loops (or holding it open), and must reach each sampled level's finish, riding
// through every loop on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "courses/course_fixture.h"

namespace coursetest {
namespace {

struct Rider {
  int level;
  int bike;           // bike index
  bool throttleOnly;  // holds the throttle open instead of easing it for bends and loops
};

struct RideCourse : ::testing::TestWithParam<Rider> {};

TEST_P(RideCourse, AutopilotReachesTheFinish) {
  GameplayFixture f;
  const Rider rider = GetParam();
  std::string err = f.load(rider.level, rider.bike);
  ASSERT_EQ(err, "");
  RideResult r = f.ride(240.0f, rider.throttleOnly);
  if (std::getenv("SKY_COURSE_DIAG"))
    std::printf("level %d: won %d fell %d waypoints %d/%d time %.1f top %.0f loops %d at (%.1f %.1f %.1f)\n",
                rider.level, r.won, r.fell, r.waypointsPassed, r.waypointCount, r.seconds, r.topSpeed, r.loops,
                r.lastPosition.x, r.lastPosition.y, r.lastPosition.z);
  EXPECT_TRUE(r.won) << "level " << rider.level << " bike " << rider.bike << ": stopped after waypoint "
                     << r.waypointsPassed << " of " << r.waypointCount << (r.fell ? " (fell)" : " (ran out of time)");
  // Lined up at the planned speed and along the loop's own line, every loop is ridden through.
  if (!rider.throttleOnly) {
    EXPECT_EQ(r.loops, r.loopPieces) << "level " << rider.level << " bike " << rider.bike;
  }
}

// A few courses on every run: the first level on the slowest bike with the throttle held, and
// hand-made courses with jumps, loops, curves, gates and traffic on the fastest and the slowest
// bike. Every course is ridden with SKY_COURSE_RIDE_ALL=1 set.
INSTANTIATE_TEST_SUITE_P(Finishing, RideCourse,
                         ::testing::Values(Rider{1, 0, true}, Rider{1, 6, false}, Rider{3, 6, false},
                                           Rider{7, 0, false}, Rider{13, 6, false}, Rider{25, 0, false},
                                           Rider{35, 6, false}));

struct RideEveryCourse : ::testing::TestWithParam<int> {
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
