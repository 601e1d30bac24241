// SPDX-License-Identifier: MIT
// The drive's traction control on the flat test ground: more power pulls harder until the rear
// tyre's grip decides, more grip raises that limit, and the tyre is held near its friction peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ride_fixture.h"

namespace biketest {
namespace {

bool diag() { return std::getenv("SKY_FEEL_DIAG") != nullptr; }

struct Launch {
  float power = 0.0f;      // bikePower
  float grip = 2.0f;       // stiffness
  float traction = 0.95f;  // tractionControl, 0 = off
};

struct Pull {
  float accel = 0.0f;    // m/s² averaged over the run
  float maxSlip = 0.0f;  // rear tyre's forward slip, largest once under way
  float meanSlip = 0.0f; // and its mean then
};

constexpr float kRun = 2.5f;  // s of full throttle from rest

// Full throttle from rest on a fresh bike (its grip divisor settled for two seconds first).
Pull launch(const Launch& l) {
  RideFixture f;
  f.load();
  if (::testing::Test::HasFatalFailure()) return {};
  f.ride(2.0f);
  bike::BikeControl::BikeSetting& s = f.bike->bikeSetting;
  s.bikePower = l.power;
  s.shiftPower = l.power;
  s.stiffness = l.grip;
  s.tractionControl = l.traction;
  f.hold(1.0f);
  const float z0 = f.root().position().z;
  Pull p;
  int n = 0;
  double t = 0.0;
  f.ride(kRun, [&] {
    t += 1.0 / 60.0;
    sky::WheelHit hit;
    // The first half second is the launch from standstill, where the slip is a ratio of nothing.
    if (t < 0.5 || !f.wheel(1).getGroundHit(hit)) return;
    p.maxSlip = std::max(p.maxSlip, hit.forwardSlip);
    p.meanSlip += hit.forwardSlip;
    ++n;
  });
  if (n > 0) p.meanSlip /= static_cast<float>(n);
  // From the distance: the speed reading at one moment swings with each upshift.
  p.accel = 2.0f * (f.root().position().z - z0) / (kRun * kRun);
  if (diag())
    std::printf("power %6.0f grip %.2f traction %.2f: %.2f m/s2, slip max %.2f mean %.2f\n", l.power, l.grip,
                l.traction, p.accel, p.maxSlip, p.meanSlip);
  return p;
}

TEST(TractionControl, MorePowerPullsHarderUntilTheGripLimits) {
  // Below the grip each step of power adds pull; far above it the pull stays at the grip's.
  const std::vector<float> powers{150, 250, 400, 3000, 6000};
  std::vector<float> accel;
  for (float power : powers) {
    accel.push_back(launch({power}).accel);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  for (size_t i = 1; i + 2 < powers.size(); ++i)
    EXPECT_GT(accel[i], accel[i - 1] * 1.05f) << "power " << powers[i] << " against " << powers[i - 1];
  EXPECT_NEAR(accel[4], accel[3], 0.03f * accel[3]) << "twice the power past the grip limit";
}

TEST(TractionControl, MoreGripRaisesTheLimit) {
  float last = 0.0f;
  for (float grip : {2.0f, 2.2f, 2.4f}) {
    const float a = launch({6000, grip}).accel;
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_GT(a, last * 1.04f) << "grip " << grip;
    last = a;
  }
}

TEST(TractionControl, HoldsTheRearTyreNearItsPeakUnderFullThrottle) {
  // The forward curve peaks at a slip of 0.4 (the controller's tyre): held just under it, not far
  // below (drive wasted) nor past it (the tyre sliding on its lower asymptote).
  const Pull held = launch({6000});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_LT(held.maxSlip, 0.5f);
  EXPECT_GT(held.meanSlip, 0.2f);
  // The same engine without it spins the tyre past the peak and pulls less.
  const Pull spun = launch({6000, 2.0f, 0.0f});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_GT(spun.maxSlip, 0.8f);
  EXPECT_LT(spun.accel, held.accel);
}

// The garage's figures: each bike at full throttle from rest along the test ground's strip.
struct Figures {
  float topKmh = 0.0f;     // highest speed over the first kFiguresRun m (km/h)
  float to100 = 0.0f;      // s from rest to 100 km/h
};
constexpr float kFiguresRun = 700.0f;  // m: the strip is 750 m long from the start
constexpr float kKmhPerMs = 3.6f;

Figures ride(int bikeNumber) {
  RideFixture f;
  f.bikeTemplate = "bikes/bike" + std::to_string(bikeNumber);
  f.load();
  if (::testing::Test::HasFatalFailure()) return {};
  f.ride(2.0f);  // the grip divisor settles, as at a level's start
  f.hold(1.0f);
  const float z0 = f.root().position().z;
  Figures out;
  double t = 0.0;
  while (f.root().position().z - z0 < kFiguresRun && t < 60.0) {
    f.ride(1.0f / 60.0f);
    t += 1.0 / 60.0;
    const float kmh = glm::length(f.rb().velocity()) * kKmhPerMs;
    if (out.to100 == 0.0f && kmh >= 100.0f) out.to100 = static_cast<float>(t);
    out.topKmh = std::max(out.topKmh, kmh);
  }
  return out;
}

TEST(GarageFigures, AreWhatEachBikeRides) {
  // scripts/garage-figures.json, which the garage's bars are drawn from (scripts/gen-menu.py),
  // against a ride of each bike now. SKY_WRITE_GARAGE_FIGURES=1 writes the file from the rides.
  const std::string file = std::string(SKY_TEST_CONTENT_DIR) + "/../scripts/garage-figures.json";
  nlohmann::json written;
  {
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    written = nlohmann::json::parse(in);
  }
  const bool write = std::getenv("SKY_WRITE_GARAGE_FIGURES") != nullptr;
  nlohmann::json bikes = nlohmann::json::array();
  for (int n = 1; n <= 7; ++n) {
    const Figures m = ride(n);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::printf("bike %d: top %.1f km/h, 0-100 km/h %.2f s\n", n, m.topKmh, m.to100);
    bikes.push_back({{"bike", n}, {"top_kmh", std::round(m.topKmh * 10.0) / 10.0},
                     {"zero_to_100_s", std::round(m.to100 * 100.0) / 100.0}});
    if (write) continue;
    const nlohmann::json& w = written.at("bikes").at(n - 1);
    EXPECT_NEAR(w.at("top_kmh").get<float>(), m.topKmh, 0.01f * m.topKmh) << "bike " << n;
    EXPECT_NEAR(w.at("zero_to_100_s").get<float>(), m.to100, 0.03f * m.to100) << "bike " << n;
  }
  if (write) {
    written["bikes"] = bikes;
    std::ofstream(file) << written.dump(2) << "\n";
  }
}

}  // namespace
}  // namespace biketest
