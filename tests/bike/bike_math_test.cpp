// SPDX-License-Identifier: MIT
// The bike's engine and gearbox arithmetic, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bike/BikeControl.h"
#include "bike/bike_math.h"

namespace bike {
namespace {

const std::vector<float> kTable = BikeControl{}.efficiencyTable;
const std::vector<float> kGears = BikeControl::BikeSetting{}.gears;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(BikeTables, DefaultsAsTheGameShipsThem) {
  EXPECT_EQ(kGears, (std::vector<float>{-10, 9, 6, 4.5f, 3, 2.5f}));
  ASSERT_EQ(kTable.size(), 22u);
  EXPECT_FLOAT_EQ(kTable[0], 0.6f);
  EXPECT_FLOAT_EQ(kTable[7], 1.0f);
  EXPECT_FLOAT_EQ(kTable[8], 1.0f);
  EXPECT_FLOAT_EQ(kTable[9], 0.95f);
  EXPECT_FLOAT_EQ(kTable[21], 0.05f);
  BikeControl b;
  EXPECT_EQ(b.efficiencyTableStep, 250.0f);
  EXPECT_EQ(b.curTorque, 100.0f);
  EXPECT_EQ(b.powerShift, 100.0f);
  EXPECT_EQ(b.slip, 0.0f);
  EXPECT_TRUE(b.NeutralGear);
  EXPECT_TRUE(b.grounded);
  EXPECT_EQ(b.controlMode, ControlMode::simple);
  EXPECT_EQ(static_cast<int>(ControlMode::simple), 1);
  EXPECT_EQ(static_cast<int>(ControlMode::touch), 2);
  BikeControl::BikeSetting s;
  EXPECT_EQ(s.shiftCentre, glm::vec3(0, -0.6f, 0));
  EXPECT_EQ(s.LimitForwardSpeed, 220.0f);
  EXPECT_EQ(s.LimitBackwardSpeed, 60.0f);
  BikeControl::WheelSetting w;
  EXPECT_EQ(w.Radius, 0.3f);
  EXPECT_EQ(w.Weight, 1000.0f);
  EXPECT_EQ(w.Distance, 0.2f);
}

TEST(BikeEngine, EfficiencyLookupIsClampedToTheTable) {
  struct Case {
    float rpm;
    int index;
  } cases[] = {{0, 0}, {249.9f, 0}, {250, 1}, {1999, 7}, {2000, 8}, {5200, 20}, {5499, 21},
               {20000, 21}, {-300, 0}, {kNaN, 0}, {kInf, 21}, {-kInf, 0}};
  for (auto c : cases) EXPECT_EQ(efficiencyIndex(c.rpm, 250, 22), c.index) << c.rpm;
  EXPECT_FLOAT_EQ(efficiencyAt(kTable, 5200, 250), 0.1f);
  EXPECT_FLOAT_EQ(efficiencyAt(kTable, 2100, 250), 1.0f);
  // Degenerate tables: no step, no entries.
  EXPECT_EQ(efficiencyIndex(3000, 0, 22), 0);
  EXPECT_EQ(efficiencyIndex(3000, -5, 22), 0);
  EXPECT_EQ(efficiencyAt({}, 3000, 250), 0.0f);
}

TEST(BikeEngine, RevsSmoothAndHitTheLimiter) {
  EXPECT_FLOAT_EQ(nextMotorRPM(1000, 200, 9), 0.95f * 1000 + 0.05f * 1800);
  EXPECT_FLOAT_EQ(nextMotorRPM(1000, -200, 9), 0.95f * 1000 + 0.05f * 1800);  // |sample × ratio|
  EXPECT_FLOAT_EQ(nextMotorRPM(5400, 10000, 1), 5200);                       // above 5500
  EXPECT_FLOAT_EQ(nextMotorRPM(5500, 5500, 1), 5500);                        // at 5500 stays

  // Manual neutral, throttle held: sample 2 × 700 × 1 through the reverse ratio's magnitude 10.
  float rpm = 0, peak = 0;
  for (int i = 0; i < 300; ++i) {
    rpm = nextMotorRPM(rpm, 2 * 700 * 1.0f, gearRatio(kGears, 0));
    peak = std::max(peak, rpm);
  }
  EXPECT_LE(peak, kRevLimit);
  EXPECT_EQ(rpm, kRevFallback);

  EXPECT_EQ(averageSample(0, 0), 0.0f);
  EXPECT_EQ(averageSample(300, 1), 300.0f);
  EXPECT_EQ(averageSample(300, 2), 150.0f);
}

TEST(BikeEngine, PitchFollowsRevsBetweenIdleAndUpshift) {
  struct Case {
    float rpm, pitch;
  } cases[] = {{0, 1}, {700, 1.2f}, {4000, 2.2f}, {7300, 3.2f}, {100000, 10}};
  for (auto c : cases) EXPECT_FLOAT_EQ(enginePitch(c.rpm, 700, 4000), c.pitch) << c.rpm;
  EXPECT_FLOAT_EQ(enginePitch(3000, 700, 700), 1.2f);  // no span between idle and upshift
}

TEST(BikeSteering, LockShrinksAboveSpeedThirty) {
  struct Case {
    float speed, angle;
  } cases[] = {{0, 30}, {15, 30}, {30, 30}, {60, 15}, {90, 10}, {900, 1}, {5000, 1}};
  for (auto c : cases) EXPECT_FLOAT_EQ(wheelSteerAngle(1, 30, c.speed, 30), c.angle) << c.speed;
  EXPECT_FLOAT_EQ(wheelSteerAngle(-0.5f, 30, 60, 30), -7.5f);
  EXPECT_EQ(wheelSteerAngle(1, 0, 60, 30), 0.0f);  // the rear wheel does not steer
  EXPECT_EQ(wheelSteerAngle(1, 0, 0, 0), 0.0f);    // a lock setting of 0: no NaN
  EXPECT_EQ(wheelSteerAngle(1, 0, 50, 0), 0.0f);
}

TEST(BikeGearbox, AutomaticRowsFirstMatchWins) {
  struct Case {
    int gear;
    float accel, speed;
    bool brake;
    float rpm;
    AutoShift want;
  } cases[] = {
      {1, -1, 0.5f, false, 0, AutoShift::Down},      // a: standing, back throttle → reverse
      {1, -1, 3, false, 0, AutoShift::None},         // a matches, too fast: nothing, later rows skipped
      {0, 1, 4, false, 0, AutoShift::Up},            // b: reverse, forward throttle, slow
      {0, 1, 6, false, 4500, AutoShift::None},       // b matches, too fast: row c skipped
      {2, 1, 20, false, 4001, AutoShift::Up},        // c
      {2, 1, 20, true, 4001, AutoShift::None},       // c refused with the handbrake; d does not match
      {2, 1, 10, false, 4500, AutoShift::None},      // c needs speed above 10
      {2, 0, 40, false, 4500, AutoShift::None},      // c needs throttle
      {3, 0, 40, false, 1499, AutoShift::Down},      // d
      {2, 0, 40, false, 1000, AutoShift::Down},      // d down to second
      {1, 0, 40, false, 1000, AutoShift::None},      // d never leaves first
      {5, 1, 200, false, 4001, AutoShift::Up},       // c asks; ShiftUp refuses at the top
  };
  for (auto c : cases)
    EXPECT_EQ(automaticShift(c.gear, c.accel, c.speed, c.brake, c.rpm, 4000, 1500), c.want)
        << "gear " << c.gear << " accel " << c.accel << " speed " << c.speed;
}

TEST(BikeGearbox, ManualLeverRunsReverseNeutralOneToFive) {
  GearState s{0, false};  // reverse
  std::vector<std::pair<int, bool>> seen;
  while (gearUp(s, false, 6)) seen.push_back({s.currentGear, s.NeutralGear});
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}, {3, false}, {4, false},
                                                     {5, false}}));
  seen.clear();
  while (gearDown(s, false)) seen.push_back({s.currentGear, s.NeutralGear});
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{4, false}, {3, false}, {2, false}, {1, false}, {0, true},
                                                     {0, false}}));
  GearState odd{1, true};  // first with the neutral flag: accepted, no change
  EXPECT_TRUE(gearDown(odd, false));
  EXPECT_EQ(odd.currentGear, 1);
  EXPECT_TRUE(odd.NeutralGear);
}

TEST(BikeGearbox, AutomaticRunsReverseToFive) {
  GearState s{0, false};
  int ups = 0;
  while (gearUp(s, true, 6)) ++ups;
  EXPECT_EQ(ups, 5);
  EXPECT_EQ(s.currentGear, 5);
  int downs = 0;
  while (gearDown(s, true)) ++downs;
  EXPECT_EQ(downs, 5);
  EXPECT_EQ(s.currentGear, 0);
  GearState flagged{0, true};  // neutral flag on an automatic box: stays at reverse
  gearDown(flagged, true);
  EXPECT_EQ(flagged.currentGear, 0);
  EXPECT_EQ(gearRatio(kGears, 0), -10.0f);
  EXPECT_EQ(gearRatio(kGears, 6), 0.0f);
  EXPECT_EQ(gearRatio(kGears, -1), 0.0f);
}

}  // namespace
}  // namespace bike
