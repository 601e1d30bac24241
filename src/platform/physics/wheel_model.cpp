// SPDX-License-Identifier: MIT
#include "platform/physics/wheel_model.h"

#include <algorithm>
#include <cmath>

namespace sky {

float WheelFrictionCurve::evaluate(float slip) const {
  float s = std::fabs(slip);
  float value;
  if (s < extremumSlip) {
    float a = s / extremumSlip;
    value = extremumValue * (-a * a * a + a * a + a);
  } else if (s < asymptoteSlip) {
    float a = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * (3 * a * a - 2 * a * a * a);
  } else {
    value = asymptoteValue;
  }
  return slip < 0 ? -value : value;
}

namespace wheel_model {

float forwardSlip(float spinSpeed, float vLong) {
  return (spinSpeed - vLong) / std::max(std::fabs(vLong), kSlipSpeedFloor);
}

float sidewaysSlip(float vLat, float vLong) {
  return std::atan2(vLat, std::max(std::fabs(vLong), kSlipSpeedFloor));
}

float curveSlope(const WheelFrictionCurve& c, float slip) {
  float s = std::fabs(slip);
  if (s < c.extremumSlip) {
    float a = s / c.extremumSlip;
    return c.extremumValue * (-3 * a * a + 2 * a + 1) / c.extremumSlip;
  }
  if (s < c.asymptoteSlip) {
    float a = (s - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
    return std::max(0.0f, (c.asymptoteValue - c.extremumValue) * (6 * a - 6 * a * a) /
                              (c.asymptoteSlip - c.extremumSlip));
  }
  return 0.0f;
}

float peakForce(const WheelFrictionCurve& c, float load) {
  return std::max(c.extremumValue, c.asymptoteValue) * std::max(c.stiffness, 0.0f) * load;
}

namespace {

float tyreForce(const SpinInput& in, float omega, float vd) {
  float f = in.curve->evaluate((omega * in.radius - in.vLong) / vd) * std::max(in.curve->stiffness, 0.0f) * in.load;
  return std::clamp(f, -in.maxForce, in.maxForce);
}

// The brake takes up to brake × h / I of spin (I including what the tyre's grip adds to the
// wheel in the implicit step), never more than there is: a brake strong enough to stop the
// wheel in this sub-step holds it at 0 instead of reversing it.
bool applyBrake(float& omega, float brakeTorque, float h, float inertia) {
  float reach = brakeTorque * h / inertia;
  if (std::fabs(omega) <= reach) {
    bool held = brakeTorque > 0;
    omega = 0;
    return held;
  }
  omega -= std::copysign(reach, omega);
  return false;
}

}  // namespace

SpinResult integrateSpin(const SpinInput& in) {
  SpinResult out;
  float inertia = std::max(in.inertia, 1e-4f);
  float r = in.radius;
  float brake = std::max(in.brakeTorque, 0.0f);
  float omega = in.omega;
  if (in.load <= 0 || !in.curve || r <= 0) {
    // Airborne: motor, hub damping (implicit) and brake only.
    omega = (omega + in.dt * in.motorTorque / inertia) / (1 + in.dt * in.dampingRate / inertia);
    out.locked = applyBrake(omega, brake, in.dt, inertia);
    out.omega = omega;
    return out;
  }
  float vd = std::max(std::fabs(in.vLong), kSlipSpeedFloor);
  float stiffLoad = std::max(in.curve->stiffness, 0.0f) * in.load;
  // How fast the tyre pulls the spin towards rolling (1/s); explicit steps would need
  // h × rate < 1, the implicit form only needs a few steps to follow the curve's bend.
  float rate = stiffLoad * in.curve->extremumValue / std::max(in.curve->extremumSlip, 1e-4f) * r * r / (vd * inertia);
  int n = std::clamp(static_cast<int>(std::ceil(rate * in.dt * 0.25f)), 1, kMaxSubsteps);
  float h = in.dt / static_cast<float>(n);
  float sum = 0;
  float f0 = tyreForce(in, omega, vd);  // each sub-step's end force is the next one's start force
  for (int k = 0; k < n; ++k) {
    float slope = std::fabs(f0) >= in.maxForce ? 0.0f : curveSlope(*in.curve, (omega * r - in.vLong) / vd) * stiffLoad;
    float a = h * r * r * slope / (inertia * vd);
    // ω1 = ω0 + h/I (T − r (F0 + F'·r(ω1 − ω0)/vd) − d ω1 − brake), solved for ω1. The brake is
    // inside the solve: applied after it, each sub-step's brake would leave the tyre at a slip
    // far past T/r and a light brake would stop the bike as hard as the grip allows.
    float denom = 1 + a + h * in.dampingRate / inertia;
    float next = (omega * (1 + a) + h / inertia * (in.motorTorque - r * f0)) / denom;
    out.locked = applyBrake(next, brake, h, inertia * denom);
    omega = next;
    f0 = tyreForce(in, omega, vd);
    sum += f0;
  }
  out.omega = omega;
  out.force = sum / static_cast<float>(n);
  out.substeps = n;
  return out;
}

}  // namespace wheel_model
}  // namespace sky
