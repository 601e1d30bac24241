// SPDX-License-Identifier: MIT
#include "platform/physics/wheel_model.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace sky {

namespace {

// The curve's value (signed like the slip) and slope (of the value at |slip|, >= 0 only in the
// rising part) from one pass over its pieces: the spin step needs both at every sub-step.
// evaluate() and curveSlope() read the same formulas; what a caller leaves unused is dropped.
struct CurvePoint {
  float value;
  float slope;
};

inline CurvePoint curveAt(const WheelFrictionCurve& c, float slip) {
  float s = std::fabs(slip);
  float value, slope;
  if (s < c.extremumSlip) {
    float a = s / c.extremumSlip;
    value = c.extremumValue * (-a * a * a + a * a + a);
    slope = c.extremumValue * (-3 * a * a + 2 * a + 1) / c.extremumSlip;
  } else if (s < c.asymptoteSlip) {
    float a = (s - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
    value = c.extremumValue + (c.asymptoteValue - c.extremumValue) * (3 * a * a - 2 * a * a * a);
    slope = std::max(0.0f, (c.asymptoteValue - c.extremumValue) * (6 * a - 6 * a * a) /
                               (c.asymptoteSlip - c.extremumSlip));
  } else {
    value = c.asymptoteValue;
    slope = 0.0f;
  }
  return {slip < 0 ? -value : value, slope};
}

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const { return curveAt(*this, slip).value; }

namespace wheel_model {

float forwardSlip(float spinSpeed, float vLong) {
  return (spinSpeed - vLong) / std::max(std::fabs(vLong), kSlipSpeedFloor);
}

float sidewaysSlip(float vLat, float vLong) {
  return std::atan2(vLat, std::max(std::fabs(vLong), kSlipSpeedFloor));
}

float curveSlope(const WheelFrictionCurve& c, float slip) { return curveAt(c, slip).slope; }

float peakForce(const WheelFrictionCurve& c, float load) {
  return std::max(c.extremumValue, c.asymptoteValue) * std::max(c.stiffness, 0.0f) * load;
}

namespace {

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
  // Loop-invariant factors, hoisted with the same operand order so every sub-step rounds as before.
  const float stiff = std::max(in.curve->stiffness, 0.0f);
  const float hr2 = h * r * r, inertiaVd = inertia * vd;
  const float hOverI = h / inertia, hDamp = h * in.dampingRate / inertia;
  // Tyre force at a spin, held to the grip left, and the curve's slope there (one slip, one pass).
  auto tyreAt = [&](float w, float& curveSlopeAt) {
    const CurvePoint p = curveAt(*in.curve, (w * r - in.vLong) / vd);
    curveSlopeAt = p.slope;
    return std::clamp(p.value * stiff * in.load, -in.maxForce, in.maxForce);
  };
  float sum = 0;
  float s0;
  float f0 = tyreAt(omega, s0);  // each sub-step's end force and slope are the next one's start
  for (int k = 0; k < n; ++k) {
    float slope = std::fabs(f0) >= in.maxForce ? 0.0f : s0 * stiffLoad;
    float a = hr2 * slope / inertiaVd;
    // ω1 = ω0 + h/I (T − r (F0 + F'·r(ω1 − ω0)/vd) − d ω1 − brake), solved for ω1. The brake is
    // inside the solve: applied after it, each sub-step's brake would leave the tyre at a slip
    // far past T/r and a light brake would stop the bike as hard as the grip allows.
    float denom = 1 + a + hDamp;
    float next = (omega * (1 + a) + hOverI * (in.motorTorque - r * f0)) / denom;
    if (brake > 0) {
      out.locked = applyBrake(next, brake, h, inertia * denom);
    } else {
      if (next == 0) next = 0;  // what a zero brake reach leaves: +0, never −0
      if (next == omega) {
        // Without a brake a sub-step is a function of ω alone: once ω comes back unchanged, the
        // rest of the step repeats this one, so only its force is added (in the same order).
        omega = next;
        for (; k < n; ++k) sum += f0;
        break;
      }
    }
    omega = next;
    f0 = tyreAt(omega, s0);
    sum += f0;
  }
  out.omega = omega;
  out.force = sum / static_cast<float>(n);
  out.substeps = n;
  return out;
}

float advanceSpinAngle(float angle, float omega, float dt) {
  // fmod returns an angle already inside one turn unchanged; the libm call is only for the rest.
  const float a = angle + omega * dt;
  return std::fabs(a) < glm::two_pi<float>() ? a : std::fmod(a, glm::two_pi<float>());
}

float restingTravel(glm::vec3 mount, glm::vec3 point, glm::vec3 normal, float facing, float radius) {
  return (glm::dot(mount - point, normal) - radius) / facing;
}

bool obstacleBeside(float travel, glm::vec3 offCentre, glm::vec3 up, float radius) {
  // The wheel cannot have got that far up in one step: the body's collider meets it instead.
  // (Ground under the tyre counts however far it pushes: a bike set down low climbs out.)
  const glm::vec3 aside = offCentre - up * glm::dot(offCentre, up);
  return travel < -kMostOvertravel * radius && glm::dot(aside, aside) > 0.25f * radius * radius;
}

float suspensionLoad(const SuspensionInput& in) {
  float springForce = in.spring * (in.compression - std::clamp(in.targetPosition, 0.0f, 1.0f) * in.travelMax);
  float damperForce = in.damper * in.compressionSpeed;
  // Without the cap a light body on a stiff damper would be flung at 50 Hz.
  if (in.capDamper) {
    float most = in.upMass * std::fabs(in.compressionSpeed) / in.dt;
    damperForce = std::clamp(damperForce, -most, most);
  }
  return std::max(0.0f, springForce + damperForce);
}

ContactSlip contactSlip(glm::vec3 steeredForward, glm::vec3 normal, glm::vec3 faceTangent, glm::vec3 v) {
  ContactSlip out;
  glm::vec3 fwd = steeredForward - normal * glm::dot(steeredForward, normal);
  if (glm::dot(fwd, fwd) < 1e-8f) fwd = faceTangent;  // wheel on its face: any tangent
  out.forward = glm::normalize(fwd);
  out.sideways = glm::normalize(glm::cross(normal, out.forward));
  out.vLong = glm::dot(v, out.forward);
  out.vLat = glm::dot(v, out.sideways);
  out.sidewaysSlip = sidewaysSlip(out.vLat, out.vLong);
  return out;
}

float lateralForce(const WheelFrictionCurve& curve, float slip, float load, float stop) {
  float f = -curve.evaluate(slip) * std::max(curve.stiffness, 0.0f) * load;
  if (f * stop > 0 && std::fabs(f) > std::fabs(stop)) f = stop;  // no overshoot
  return f;
}

float rollingBudget(float fwdMax, float lateral, float sideMax) {
  float share = sideMax > 0 ? std::clamp(lateral / sideMax, -1.0f, 1.0f) : 0.0f;
  return fwdMax * std::sqrt(std::max(0.0f, 1 - share * share));
}

float rollingForce(float tyre, float stop, float motorTorque, float brakeTorque, float vLong) {
  if (motorTorque == 0 && tyre * stop > 0 && std::fabs(tyre) > std::fabs(stop)) tyre = stop;
  if (motorTorque == 0 && brakeTorque > 0 && tyre * vLong > 0) tyre = 0;  // a brake never pushes the bike on
  return tyre;
}

TyreForces tyreForces(const GripInput& in, bool& anchored, glm::vec3& anchor) {
  // Near standstill the tyre holds like static friction: it cancels the predicted sliding and
  // pulls the contact back to where it stopped, up to its grip; along the rolling direction
  // only while the brake holds the wheel. Without the anchor a slope would balance against a
  // small steady slide (creep).
  float speed = std::sqrt(in.vLong * in.vLong + in.vLat * in.vLat);
  float moving = std::clamp(speed / kStaticSpeed, 0.0f, 1.0f);
  float latStatic = std::clamp(in.lateralStop, -in.sideMax, in.sideMax);
  float longStatic = in.rolling;
  if (moving < 1 && in.mayAnchor) {
    if (!anchored) anchor = in.point;
    anchored = true;
    glm::vec3 drift = in.point - anchor;
    float pull = 0.2f * in.share / (in.dt * in.dt);  // spring to the anchor, per kg of effective mass (1/s²)
    latStatic = std::clamp(in.lateralStop - pull * in.sideMass * glm::dot(drift, in.sideways), -in.sideMax, in.sideMax);
    float hold = in.locked ? std::min(in.fwdMax, in.brakeTorque / in.radius) : 0.0f;
    if (in.locked) longStatic = std::clamp(in.rollingStop - pull * in.fwdMass * glm::dot(drift, in.forward), -hold, hold);
    // Grip exceeded: the anchor slides along so the pull never exceeds the grip.
    float keepSide = in.sideMass > 0 ? in.sideMax / (pull * in.sideMass) : 0.0f;
    float keepFwd = in.locked && in.fwdMass > 0 ? hold / (pull * in.fwdMass) : 0.0f;
    float ds = std::clamp(glm::dot(drift, in.sideways), -keepSide, keepSide);
    float df = std::clamp(glm::dot(drift, in.forward), -keepFwd, keepFwd);
    anchor = in.point - in.sideways * ds - in.forward * df;
  } else {
    anchored = false;
    if (in.locked) {
      float hold = std::min(in.fwdMax, in.brakeTorque / in.radius);
      longStatic = std::clamp(in.rollingStop, -hold, hold);
    }
  }
  TyreForces out;
  out.lateral = latStatic + (in.lateral - latStatic) * moving;
  out.rolling = longStatic + (in.rolling - longStatic) * moving;
  // Friction ellipse: both directions share one grip budget.
  float u = in.fwdMax > 0 ? out.rolling / in.fwdMax : 0.0f;
  float q = in.sideMax > 0 ? out.lateral / in.sideMax : 0.0f;
  float used = u * u + q * q;
  if (used > 1) {
    float k = 1.0f / std::sqrt(used);
    out.rolling *= k;
    out.lateral *= k;
  }
  return out;
}

}  // namespace wheel_model
}  // namespace sky
