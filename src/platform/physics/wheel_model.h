// SPDX-License-Identifier: MIT
#pragma once
// The tyre and spin model of WheelCollider as plain functions of numbers, so the
// maths can be checked without a world. Units: m, s, kg, N, rad. The world's wheel step
// strings the stages below together: find ground, suspension, slip, friction, spin.
#include <glm/glm.hpp>

#include "platform/physics/wheel_settings.h"

namespace sky::wheel_model {

/// Speeds below this count as this speed in the slip denominators (m/s); keeps slip finite at rest.
constexpr float kSlipSpeedFloor = 0.5f;
/// Below this ground speed the tyre holds like static friction instead of following the curve (m/s).
constexpr float kStaticSpeed = 0.5f;
/// Most spin sub-steps in one physics step.
constexpr int kMaxSubsteps = 16;
/// Most a ground contact beside the tyre may push the wheel past full compression (radii).
constexpr float kMostOvertravel = 0.5f;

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
/// Drawn spin angle after a step at `omega` (rad, kept in 0..2π).
float advanceSpinAngle(float angle, float omega, float dt);

// ---- Find ground ----

/// Centre travel (m below full compression along the unit suspension axis) at which a sphere of
/// `radius` hanging from `mount` rests on the plane through `point` with unit normal `normal`;
/// `facing` = dot(normal, up), > 0.
float restingTravel(glm::vec3 mount, glm::vec3 point, glm::vec3 normal, float facing, float radius);
/// True for a sweep contact at `travel` (m) and `offCentre` (contact − mount, world) that is an
/// obstacle beside the tyre (a rail's top edge), not ground under it: it would push the wheel more
/// than kMostOvertravel radii past full compression and lies over half a radius off the axis.
bool obstacleBeside(float travel, glm::vec3 offCentre, glm::vec3 up, float radius);

// ---- Suspension ----

struct SuspensionInput {
  float spring = 0;            ///< (N/m)
  float damper = 0;            ///< (N·s/m)
  float targetPosition = 0.5f; ///< unloaded rest point along the travel (0 = full droop, 1 = fully up)
  float travelMax = 0;         ///< suspension travel (m)
  float compression = 0;       ///< from full droop (m); above travelMax: pushed past full compression
  float compressionSpeed = 0;  ///< (m/s), > 0 compressing
  bool capDamper = false;      ///< dynamic body: the damper is held to what stops the compression in one step
  float upMass = 0;            ///< this wheel's share of the body's effective mass along the suspension (kg)
  float dt = 0.02f;            ///< (s)
};
/// Normal load (N): spring from the target point plus damper, never pulling.
float suspensionLoad(const SuspensionInput& in);

// ---- Slip ----

struct ContactSlip {
  glm::vec3 forward{0.0f};   ///< rolling direction on the ground (unit)
  glm::vec3 sideways{0.0f};  ///< normal × forward, the wheel's right (unit)
  float vLong = 0;           ///< contact speed along `forward` (m/s)
  float vLat = 0;            ///< contact speed along `sideways` (m/s)
  float sidewaysSlip = 0;    ///< slip angle (rad), > 0 sliding to the right
};
/// Contact frame and slips for contact velocity `v` (relative to the ground): the steered wheel
/// forward laid onto the ground plane, or `faceTangent` when the wheel lies on its face.
ContactSlip contactSlip(glm::vec3 steeredForward, glm::vec3 normal, glm::vec3 faceTangent, glm::vec3 v);

// ---- Friction ----

/// Sideways tyre force from the slip angle (N, opposing the slide), held to `stop` (the force that
/// stops the sliding this step) where it would push past it.
float lateralForce(const WheelFrictionCurve& curve, float sidewaysSlip, float load, float stop);
/// Rolling force the friction ellipse leaves once `lateral` of `sideMax` is taken (N).
float rollingBudget(float fwdMax, float lateral, float sideMax);
/// The spin model's rolling force (N) held back without motor torque: never past `stop`, and
/// a brake never pushes the bike along `vLong`.
float rollingForce(float tyre, float stop, float motorTorque, float brakeTorque, float vLong);

struct GripInput {
  float lateral = 0, rolling = 0;          ///< slip-model forces (N)
  float lateralStop = 0, rollingStop = 0;  ///< forces that cancel this step's predicted sliding (N)
  float sideMax = 0, fwdMax = 0;           ///< peak forces (N)
  float sideMass = 0, fwdMass = 0;         ///< effective masses at the contact (kg)
  float share = 1;                         ///< 1 / grounded wheels of the body
  float dt = 0.02f;                        ///< (s)
  float vLong = 0, vLat = 0;               ///< contact speed (m/s)
  bool locked = false;                     ///< the brake holds the wheel still
  float brakeTorque = 0;                   ///< (N·m)
  float radius = 0.5f;                     ///< (m)
  bool mayAnchor = false;                  ///< dynamic body on static ground: static grip may anchor
  glm::vec3 point{0.0f};                   ///< contact (world, m)
  glm::vec3 forward{0.0f}, sideways{0.0f}; ///< contact frame (unit)
};
struct TyreForces {
  float rolling = 0;  ///< along the rolling direction (N)
  float lateral = 0;  ///< sideways (N)
};
/// Final tyre forces: near standstill the slip model is blended into static grip (the stop force
/// plus a spring to the anchor where the wheel came to rest, sliding along when the grip is
/// exceeded), then both directions are scaled onto the friction ellipse. `anchored`/`anchor` are
/// the wheel's anchor state, updated.
TyreForces tyreForces(const GripInput& in, bool& anchored, glm::vec3& anchor);

}  // namespace sky::wheel_model
