// SPDX-License-Identifier: MIT
#pragma once
// The tyre and spin model of WheelCollider as plain functions of numbers, so the
// maths can be checked without a world. Units: m, s, kg, N, rad.
#include "platform/physics/wheel_settings.h"

namespace sky::wheel_model {

/// Speeds below this count as this speed in the slip denominators (m/s); keeps slip finite at rest.
constexpr float kSlipSpeedFloor = 0.5f;
/// Below this ground speed the tyre holds like static friction instead of following the curve (m/s).
constexpr float kStaticSpeed = 0.5f;
/// Most spin sub-steps in one physics step.
constexpr int kMaxSubsteps = 16;

/// (ω·r − v_long) / max(|v_long|, floor): > 0 when the wheel spins faster than it rolls.
float forwardSlip(float spinSpeed, float vLong);
/// atan2(v_lat, max(|v_long|, floor)) in radians: > 0 when the contact slides to the right.
float sidewaysSlip(float vLat, float vLong);
/// Slope of the curve's value at |slip| (per unit slip, >= 0 only in the rising part).
float curveSlope(const WheelFrictionCurve& curve, float slip);
/// Largest force the curve gives for a load (N).
float peakForce(const WheelFrictionCurve& curve, float load);

struct SpinInput {
  float omega = 0;        ///< spin at the start of the step (rad/s)
  float radius = 0.5f;    ///< (m)
  float inertia = 1;      ///< spin inertia (kg·m²)
  float motorTorque = 0;  ///< (N·m)
  float brakeTorque = 0;  ///< magnitude (N·m)
  float dampingRate = 0;  ///< (N·m·s/rad)
  float vLong = 0;        ///< ground speed along the rolling direction (m/s), held for the step
  float load = 0;         ///< normal load (N); 0 = airborne
  float maxForce = 0;     ///< friction left for the rolling direction after sideways grip (N)
  float dt = 0.02f;       ///< (s)
  const WheelFrictionCurve* curve = nullptr;
};
struct SpinResult {
  float omega = 0;        ///< spin at the end of the step (rad/s)
  float force = 0;        ///< mean tyre force along the rolling direction over the step (N)
  bool locked = false;    ///< the brake held the wheel still at the end of the step
  int substeps = 1;
};
/// Integrates the wheel's spin over one step: motor, brake, hub damping and the tyre's
/// reaction, sub-stepped where the tyre's grip is stiff against the wheel's inertia
/// (low speed), each sub-step implicit in the tyre term so it cannot overshoot.
SpinResult integrateSpin(const SpinInput& in);

}  // namespace sky::wheel_model
