// SPDX-License-Identifier: MIT
// The tyre curve, slip definitions and spin integration, by hand-computed cases.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/wheel_model.h"

namespace {

using sky::WheelFrictionCurve;
namespace wm = sky::wheel_model;

TEST(FrictionCurve, ValuesAtItsPointsAndHalfway) {
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  struct Case {
    float slip, value;
  } cases[] = {
      {0.0f, 0.0f},
      {0.2f, 0.625f},    // a = 0.5: −a³ + a² + a
      {0.4f, 1.0f},      // extremum
      {0.6f, 0.75f},     // halfway to the asymptote: 3a² − 2a³ = 0.5
      {0.8f, 0.5f},      // asymptote
      {3.0f, 0.5f},      // beyond
      {-0.4f, -1.0f},    // sign of the slip
      {-0.6f, -0.75f},
  };
  for (const Case& k : cases) EXPECT_NEAR(c.evaluate(k.slip), k.value, 1e-6f) << "slip " << k.slip;
}

TEST(FrictionCurve, SlopeIsExtremumOverSlipAtZeroAndFlatAtTheExtremum) {
  WheelFrictionCurve c{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  EXPECT_NEAR(wm::curveSlope(c, 0.0f), 5.0f, 1e-5f);
  EXPECT_NEAR(wm::curveSlope(c, 0.2f), 0.0f, 1e-5f);
  EXPECT_EQ(wm::curveSlope(c, 0.9f), 0.0f);
}

TEST(Slip, DefinitionsAndSigns) {
  EXPECT_NEAR(wm::forwardSlip(10.0f, 10.0f), 0.0f, 1e-6f);   // rolling
  EXPECT_NEAR(wm::forwardSlip(0.0f, 10.0f), -1.0f, 1e-6f);   // locked
  EXPECT_NEAR(wm::forwardSlip(15.0f, 10.0f), 0.5f, 1e-6f);   // spinning up
  EXPECT_NEAR(wm::forwardSlip(1.0f, 0.0f), 1.0f / wm::kSlipSpeedFloor, 1e-5f);  // floor at rest
  EXPECT_NEAR(wm::sidewaysSlip(std::sin(0.3f) * 10, std::cos(0.3f) * 10), 0.3f, 1e-5f);
  EXPECT_GT(wm::sidewaysSlip(1.0f, 10.0f), 0.0f);  // sliding right is positive
  EXPECT_NEAR(wm::sidewaysSlip(1.0f, -10.0f), std::atan2(1.0f, 10.0f), 1e-6f);  // reversing: |v_long|
}

TEST(Spin, StrongBrakeStopsTheWheelWithoutReversing) {
  // Brake torque above |ω|·I/dt: ω becomes 0, from either spin direction, and stays.
  WheelFrictionCurve c;
  for (float omega : {30.0f, -30.0f, 0.5f}) {
    wm::SpinInput in;
    in.omega = omega;
    in.radius = 0.3f;
    in.inertia = 0.9f;
    in.brakeTorque = 8000;
    in.curve = &c;
    wm::SpinResult r = wm::integrateSpin(in);
    EXPECT_EQ(r.omega, 0.0f) << omega;
    EXPECT_TRUE(r.locked);
  }
}

TEST(Spin, WeakBrakeSlowsByTorqueOverInertia) {
  wm::SpinInput in;
  in.omega = 100;
  in.inertia = 2;
  in.brakeTorque = 50;
  in.dt = 0.02f;
  wm::SpinResult r = wm::integrateSpin(in);  // airborne: no tyre
  EXPECT_NEAR(r.omega, 100 - 50 * 0.02f / 2, 1e-4f);
  EXPECT_FALSE(r.locked);
}

TEST(Spin, LockedWheelOnMovingGroundGivesBrakingForceAndStaysLocked) {
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  wm::SpinInput in;
  in.omega = 0;
  in.radius = 0.3f;
  in.inertia = 0.9f;
  in.brakeTorque = 8000;
  in.vLong = 15;
  in.load = 5000;
  in.maxForce = 5000;
  in.curve = &c;
  wm::SpinResult r = wm::integrateSpin(in);
  EXPECT_EQ(r.omega, 0.0f);
  EXPECT_NEAR(r.force, -0.5f * 5000, 1.0f);  // slip −1: the asymptote, against the motion
}

TEST(Spin, FreeWheelSpinsUpToRollingSpeed) {
  WheelFrictionCurve c;
  wm::SpinInput in;
  in.radius = 0.3f;
  in.inertia = 0.9f;
  in.vLong = 12;
  in.load = 4000;
  in.maxForce = 4000;
  in.curve = &c;
  for (int i = 0; i < 50; ++i) in.omega = wm::integrateSpin(in).omega;
  EXPECT_NEAR(in.omega * in.radius, 12.0f, 0.01f);
}

TEST(Spin, BrakeWithinTheGripPullsTorqueOverRadius) {
  // A rolling wheel with a light wheel and a stiff tyre under a brake well inside its grip: after a
  // few steps the tyre carries the brake torque, F = T / r, not the grip's peak.
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
  for (float brake : {1000.0f, 3000.0f}) {
    wm::SpinInput in;
    in.radius = 0.32f;
    in.inertia = 1.0f;
    in.vLong = 30;
    in.omega = 30 / 0.32f;
    in.load = 40000;
    in.maxForce = 80000;
    in.brakeTorque = brake;
    in.curve = &c;
    wm::SpinResult r;
    for (int i = 0; i < 20; ++i) in.omega = (r = wm::integrateSpin(in)).omega;
    EXPECT_NEAR(r.force, -brake / 0.32f, 0.05f * brake / 0.32f) << brake;
    EXPECT_FALSE(r.locked);
  }
}

}  // namespace
