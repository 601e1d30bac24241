// SPDX-License-Identifier: MIT
// The tyre curve, slip definitions and spin integration, by hand-computed cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/physics/wheel_model.h"

namespace {

using sky::WheelFrictionCurve;
namespace wm = sky::wheel_model;

// A wheel rolling without slip at `v` (m/s) under `load` (N), its grip held to `maxForce` (N).
wm::SpinInput rolling(float radius, float inertia, float v, float load, float maxForce, const sky::WheelFrictionCurve& curve) {
  wm::SpinInput in;
  in.radius = radius;
  in.inertia = inertia;
  in.vLong = v;
  in.omega = v / radius;
  in.load = load;
  in.maxForce = maxForce;
  in.curve = &curve;
  return in;
}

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

TEST(FrictionCurve, SlopeIsTheValuesDerivativeOnEveryPiece) {
  // The spin step takes value and slope from one pass over the curve: a slope read from the
  // wrong piece, or the falling piece's negative slope let through, shows against the value's
  // own central difference (the implicit step only uses the rising slope, so falling is 0).
  WheelFrictionCurve c{0.3f, 1.2f, 0.9f, 0.6f, 1.0f};
  const float h = 1e-3f;
  for (float slip : {0.05f, 0.15f, 0.25f, -0.15f, 0.45f, 0.6f, 0.8f, 1.5f}) {
    float diff = (c.evaluate(std::fabs(slip) + h) - c.evaluate(std::fabs(slip) - h)) / (2 * h);
    EXPECT_NEAR(wm::curveSlope(c, slip), std::max(0.0f, diff), 2e-3f) << "slip " << slip;
  }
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

TEST(Spin, MotorTorqueAtSteadyRollingIsCarriedByTheTyre) {
  // Once the spin settles, the sub-steps left in a step repeat the last one: the mean force must
  // still count every one of them, so at steady rolling the tyre carries exactly T / r.
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  for (float motor : {100.0f, -80.0f, 250.0f}) {
    wm::SpinInput in = rolling(0.3f, 0.05f, 4, 1500, 1500, c);  // light wheel, stiff tyre: several sub-steps
    in.motorTorque = motor;
    wm::SpinResult r;
    for (int i = 0; i < 40; ++i) in.omega = (r = wm::integrateSpin(in)).omega;
    EXPECT_GT(r.substeps, 1) << motor;
    EXPECT_NEAR(r.force, motor / 0.3f, 1e-4f * std::fabs(motor / 0.3f)) << motor;
  }
}

TEST(Spin, BrakeWithinTheGripPullsTorqueOverRadius) {
  // A rolling wheel with a light wheel and a stiff tyre under a brake well inside its grip: after a
  // few steps the tyre carries the brake torque, F = T / r, not the grip's peak.
  WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
  for (float brake : {1000.0f, 3000.0f}) {
    wm::SpinInput in = rolling(0.32f, 1.0f, 30, 40000, 80000, c);
    in.brakeTorque = brake;
    wm::SpinResult r;
    for (int i = 0; i < 20; ++i) in.omega = (r = wm::integrateSpin(in)).omega;
    EXPECT_NEAR(r.force, -brake / 0.32f, 0.05f * brake / 0.32f) << brake;
    EXPECT_FALSE(r.locked);
  }
}

}  // namespace

// ---- The wheel step's stages on their own ----

namespace stages {

constexpr glm::vec3 kUp{0, 1, 0};

TEST(FindGround, RestingTravelOfTheSphereOnAPlane) {
  const float c25 = std::cos(glm::radians(25.0f)), s25 = std::sin(glm::radians(25.0f));
  const glm::vec3 tilted{0, c25, s25};
  struct Case {
    const char* name;
    glm::vec3 mount, point, normal;
    float radius, travel;
  } cases[] = {
      {"flat, 1 m above", {0, 1, 0}, {3, 0, -2}, kUp, 0.3f, 0.7f},
      {"flat, pushed past full compression", {0, 0.1f, 0}, {0, 0, 0}, kUp, 0.3f, -0.2f},
      // On a 25° slope the centre sits one radius from the plane, r / cos θ above it.
      {"25 degrees", {0, 1, 0}, {0, 0, 0}, tilted, 0.3f, 1.0f - 0.3f / c25},
  };
  for (const Case& k : cases) {
    float t = wm::restingTravel(k.mount, k.point, k.normal, glm::dot(k.normal, kUp), k.radius);
    EXPECT_NEAR(t, k.travel, 1e-5f) << k.name;
    glm::vec3 centre = k.mount - kUp * t;
    EXPECT_NEAR(glm::dot(centre - k.point, k.normal), k.radius, 1e-5f) << k.name;
  }
}

TEST(FindGround, AnObstacleIsFarPastFullCompressionAndBesideTheAxis) {
  struct Case {
    float travel;
    glm::vec3 offCentre;
    bool obstacle;
  } cases[] = {
      {-0.2f, {0.25f, 0.1f, 0}, true},    // a rail's edge beside the tyre, 0.2 m past the stop
      {-0.14f, {0.25f, 0.1f, 0}, false},  // within half a radius (0.15) past full compression
      {-0.2f, {0.1f, -0.2f, 0.1f}, false},  // under the tyre (0.14 m off the axis): ground however far
      {0.1f, {0.3f, 0, 0}, false},        // within the travel
  };
  for (const Case& k : cases)
    EXPECT_EQ(wm::obstacleBeside(k.travel, k.offCentre, kUp, 0.3f), k.obstacle) << k.travel << " " << k.offCentre.x;
}

TEST(Suspension, SpringFromTheTargetPlusDamperNeverPulling) {
  struct Case {
    const char* name;
    float compression, speed, upMass;
    bool capped;
    float load;
  } cases[] = {
      {"at the target", 0.15f, 0, 0, false, 0},
      {"0.05 m above it", 0.2f, 0, 0, false, 35000 * 0.05f},
      {"below it: no pull", 0.05f, 0, 0, false, 0},
      {"compressing, kinematic", 0.15f, 0.5f, 0, false, 4000 * 0.5f},
      // A 10 kg share stopped in one step takes 10 × 0.5 / 0.02 = 250 N, not the damper's 2000.
      {"compressing, capped", 0.15f, 0.5f, 10, true, 250},
      {"extending fast: no pull", 0.2f, -2.0f, 0, false, 0},
  };
  for (const Case& k : cases) {
    wm::SuspensionInput in;
    in.spring = 35000;
    in.damper = 4000;
    in.targetPosition = 0.5f;
    in.travelMax = 0.3f;
    in.compression = k.compression;
    in.compressionSpeed = k.speed;
    in.capDamper = k.capped;
    in.upMass = k.upMass;
    EXPECT_NEAR(wm::suspensionLoad(in), k.load, 1e-2f) << k.name;
  }
}

TEST(Slip, ContactFrameOnTheGroundAndItsSpeeds) {
  const glm::vec3 ramp = glm::normalize(glm::vec3(0, 1, -1));  // rising along +z
  struct Case {
    const char* name;
    glm::vec3 forward, normal, v;
    glm::vec3 wantForward, wantSide;
    float vLong, vLat;
  } cases[] = {
      {"flat", {0, 0, 1}, kUp, {1, 0, 10}, {0, 0, 1}, {1, 0, 0}, 10, 1},
      {"reversing, sliding left", {0, 0, 1}, kUp, {-2, 0, -10}, {0, 0, 1}, {1, 0, 0}, -10, -2},
      {"up a ramp", {0, 0, 1}, ramp, {0, 5, 5}, glm::normalize(glm::vec3(0, 1, 1)), {1, 0, 0}, std::sqrt(50.0f), 0},
      {"on its face: the fallback tangent", {0, 1, 0}, kUp, {0, 0, 3}, {0, 0, 1}, {1, 0, 0}, 3, 0},
  };
  for (const Case& k : cases) {
    wm::ContactSlip s = wm::contactSlip(k.forward, k.normal, {0, 0, 1}, k.v);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(s.forward[a], k.wantForward[a], 1e-5f) << k.name;
      EXPECT_NEAR(s.sideways[a], k.wantSide[a], 1e-5f) << k.name;
    }
    EXPECT_NEAR(s.vLong, k.vLong, 1e-4f) << k.name;
    EXPECT_NEAR(s.vLat, k.vLat, 1e-4f) << k.name;
    EXPECT_NEAR(s.sidewaysSlip, wm::sidewaysSlip(k.vLat, k.vLong), 1e-6f) << k.name;
  }
}

TEST(Friction, SidewaysForceOpposesTheSlideAndStopsAtTheStopForce) {
  WheelFrictionCurve c{0.2f, 1.0f, 0.5f, 0.75f, 2.0f};
  struct Case {
    const char* name;
    float slip, stop, force;
  } cases[] = {
      {"at the extremum", 0.2f, -1e9f, -2.0f * 1000},
      {"sliding left", -0.1f, 1e9f, 2.0f * 1000 * 0.625f},
      {"would overshoot the stop", 0.2f, -300, -300},
      {"stop on the other side: no limit", 0.2f, 300, -2000},
  };
  for (const Case& k : cases) EXPECT_NEAR(wm::lateralForce(c, k.slip, 1000, k.stop), k.force, 1e-2f) << k.name;
}

TEST(Friction, RollingBudgetIsWhatTheEllipseLeaves) {
  struct Case {
    float lateral, budget;
  } cases[] = {{0, 800}, {500, 800 * std::sqrt(0.75f)}, {-1000, 0}, {-3000, 0}};
  for (const Case& k : cases) EXPECT_NEAR(wm::rollingBudget(800, k.lateral, 1000), k.budget, 1e-2f) << k.lateral;
  EXPECT_EQ(wm::rollingBudget(800, 100, 0), 800);  // no sideways grip: nothing taken
}

TEST(Friction, RollingForceWithoutMotorNeverOvershootsNorPushesUnderBrake) {
  struct Case {
    const char* name;
    float tyre, stop, motor, brake, vLong, force;
  } cases[] = {
      {"motor: as the spin gives", 900, 100, 50, 0, 5, 900},
      {"coasting past the stop", -900, -100, 0, 0, 5, -100},
      {"coasting within the stop", -50, -100, 0, 0, 5, -50},
      {"braking, pushing on", 40, 100, 0, 3000, 5, 0},
      {"braking, holding back", -40, -100, 0, 3000, 5, -40},
  };
  for (const Case& k : cases)
    EXPECT_EQ(wm::rollingForce(k.tyre, k.stop, k.motor, k.brake, k.vLong), k.force) << k.name;
}

TEST(Friction, StaticGripAnchorsAtStandstillAndTheEllipseBoundsBoth) {
  auto input = [] {
    wm::GripInput in;
    in.lateral = -100;
    in.rolling = 50;
    in.lateralStop = -40;
    in.rollingStop = -30;
    in.sideMax = 1000;
    in.fwdMax = 800;
    in.sideMass = 100;
    in.fwdMass = 100;
    in.share = 0.5f;
    in.point = {1, 0, 2};
    in.forward = {0, 0, 1};
    in.sideways = {1, 0, 0};
    in.mayAnchor = true;
    return in;
  };
  const float pull = 0.2f * 0.5f / (0.02f * 0.02f);  // per kg of effective mass (1/s²)
  struct Case {
    const char* name;
    float vLong, vLat;
    bool locked, anchoredBefore;
    glm::vec3 anchorBefore;
    float rolling, lateral;
    bool anchoredAfter;
    glm::vec3 anchorAfter;
  } cases[] = {
      {"moving: the slip model", 3, 0, false, true, {0, 0, 0}, 50, -100, false, {0, 0, 0}},
      {"stopping: anchored where it is", 0, 0, false, false, {0, 0, 0}, 50, -40, true, {1, 0, 2}},
      {"drifted 1 cm right: pulled back", 0, 0, false, true, {0.99f, 0, 2}, 50, -40 - pull * 100 * 0.01f, true,
       {0.99f, 0, 2}},
      {"locked: held along too", 0, 0, true, true, {1, 0, 1.99f}, -30 - pull * 100 * 0.01f, -40, true, {1, 0, 1.99f}},
      // The pull would need 2540 N sideways: held at the grip, the anchor slides along to 4 cm off.
      {"drifted 10 cm: the anchor slides", 0, 0, false, true, {0.9f, 0, 2}, 0, -1000, true,
       {1 - 1000 / (pull * 100), 0, 2}},
      {"half speed: blended", 0, 0.25f, false, true, {1, 0, 2}, 50, -70, true, {1, 0, 2}},
  };
  for (const Case& k : cases) {
    wm::GripInput in = input();
    in.vLong = k.vLong;
    in.vLat = k.vLat;
    in.locked = k.locked;
    in.brakeTorque = 8000;
    in.radius = 0.3f;
    bool anchored = k.anchoredBefore;
    glm::vec3 anchor = k.anchorBefore;
    wm::TyreForces f = wm::tyreForces(in, anchored, anchor);
    float u = f.rolling / in.fwdMax, q = f.lateral / in.sideMax;
    if (k.lateral == -1000) {
      // Grip exceeded: scaled back onto the ellipse, in proportion.
      EXPECT_NEAR(u * u + q * q, 1.0f, 1e-4f) << k.name;
      EXPECT_NEAR(f.lateral, -1000 / std::sqrt(1 + std::pow(50.0f / 800, 2.0f)), 1e-1f) << k.name;
    } else {
      EXPECT_NEAR(f.rolling, k.rolling, 1e-2f) << k.name;
      EXPECT_NEAR(f.lateral, k.lateral, 1e-2f) << k.name;
    }
    EXPECT_EQ(anchored, k.anchoredAfter) << k.name;
    if (k.anchoredAfter) {
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(anchor[a], k.anchorAfter[a], 1e-5f) << k.name;
    }
  }
}

TEST(Friction, MovingGroundNeverAnchors) {
  wm::GripInput in;
  in.lateralStop = -40;
  in.sideMax = 1000;
  in.fwdMax = 800;
  in.sideMass = 100;
  in.point = {1, 0, 2};
  in.forward = {0, 0, 1};
  in.sideways = {1, 0, 0};
  in.mayAnchor = false;  // a kinematic platform under the wheel
  bool anchored = true;
  glm::vec3 anchor(0.0f);
  wm::TyreForces f = wm::tyreForces(in, anchored, anchor);
  EXPECT_FALSE(anchored);
  EXPECT_NEAR(f.lateral, -40, 1e-4f);  // the stop force alone
}

TEST(Spin, AngleStaysWithinOneTurn) {
  struct Case {
    float angle, omega, want;
  } cases[] = {{0, 10, 0.2f}, {6.2f, 10, std::fmod(6.4f, glm::two_pi<float>())}, {1, -10, 0.8f}};
  for (const Case& k : cases) EXPECT_NEAR(wm::advanceSpinAngle(k.angle, k.omega, 0.02f), k.want, 1e-5f) << k.angle;
}

}  // namespace stages
