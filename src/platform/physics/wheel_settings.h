// SPDX-License-Identifier: MIT
#pragma once
// Settings records of a wheel collider: the suspension spring and the tyre's
// friction curves, plus what a ground-hit query reports.
#include <glm/glm.hpp>

#include "platform/core/reflect.h"

namespace sky {

class Collider;

/// Suspension spring of a wheel. Force along the suspension = spring × (compression − target)
/// + damper × compression speed, never pulling the wheel down.
struct JointSpring {
  float spring = 35000.0f;       ///< stiffness (N/m); raise to carry more load with less travel
  float damper = 4500.0f;        ///< damping (N·s/m); raise to settle bounces faster
  float targetPosition = 0.5f;   ///< unloaded rest point along the travel (0 = full droop, 1 = fully up)

  static void reflect(Reflect<JointSpring>& r) {
    SKY_FIELD(r, spring);
    SKY_FIELD(r, damper);
    SKY_FIELD(r, targetPosition);
  }
};

/// Tyre grip as a function of slip: rises from 0 to the extremum, eases to the asymptote, then
/// stays flat. The force is value × stiffness × normal load (N).
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    ///< slip of peak grip (ratio forward, radians sideways)
  float extremumValue = 1.0f;   ///< peak grip (force per newton of load)
  float asymptoteSlip = 0.8f;   ///< slip from which grip stays at the asymptote value
  float asymptoteValue = 0.5f;  ///< sliding grip (force per newton of load)
  float stiffness = 1.0f;       ///< multiplier on the whole curve; 0 = no grip

  /// Curve value at `slip` (signed: the result takes the sign of `slip`), stiffness not applied.
  float evaluate(float slip) const;

  static void reflect(Reflect<WheelFrictionCurve>& r) {
    SKY_FIELD(r, extremumSlip);
    SKY_FIELD(r, extremumValue);
    SKY_FIELD(r, asymptoteSlip);
    SKY_FIELD(r, asymptoteValue);
    SKY_FIELD(r, stiffness);
  }
};

/// A wheel's contact in the last step; all zero when the wheel touches nothing.
struct WheelHit {
  glm::vec3 point{0.0f};        ///< contact point on the ground (m, world)
  glm::vec3 normal{0.0f};       ///< ground normal at the contact (unit, world)
  glm::vec3 forwardDir{0.0f};   ///< rolling direction along the ground (unit, world; steered)
  glm::vec3 sidewaysDir{0.0f};  ///< to the wheel's right along the ground (unit, world)
  float force = 0.0f;           ///< suspension force pushing the wheel on the ground (N)
  float forwardSlip = 0.0f;     ///< (ω·r − v_forward) / max(|v_forward|, floor): > 0 spinning, < 0 braking
  float sidewaysSlip = 0.0f;    ///< atan2(v_sideways, max(|v_forward|, floor)) (rad): > 0 sliding to the right
  Collider* collider = nullptr; ///< the ground collider touched
};

}  // namespace sky
