// SPDX-License-Identifier: MIT
#pragma once
// Lays a skid-mark strip behind one wheel collider while its tyre slides sideways.
// Skidmarks puts one on every wheel collider of the scene; the bike controller
// switches it on while its wheel touches the ground and off while it does not.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace sky {
class WheelCollider;
struct WheelHit;
}  // namespace sky

namespace bike {

class Skidmarks;

class WheelSkidmarks : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> skidCaller;   ///< root of the wheel's hierarchy (the bike with its body)
  float startSlipValue = 0.4f;            ///< sideways slip above which marks are laid
  sky::Ref<Skidmarks> skidmarks;          ///< the scene's mark owner, or empty
  int lastSkidmark = -1;                  ///< this strip's previous section, -1 when broken
  sky::Ref<sky::WheelCollider> wheel_col; ///< the wheel collider on this object

  void Start() override;
  void FixedUpdate() override;
  /// One step's work for contact `hit` with the body moving at `velocity` (m/s) over `step` (s).
  void layMark(const sky::WheelHit& hit, glm::vec3 velocity, float step);

  static void reflect(sky::Reflect<WheelSkidmarks>& r);
};

}  // namespace bike
