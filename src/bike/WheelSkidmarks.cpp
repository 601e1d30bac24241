// SPDX-License-Identifier: MIT
#include "bike/WheelSkidmarks.h"

#include <cmath>
#include <spdlog/spdlog.h>

#include "bike/Skidmarks.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace bike {

void WheelSkidmarks::Start() {
  skidCaller.reset(&transform().root()->gameObject());
  wheel_col.reset(getComponent<sky::WheelCollider>());
  skidmarks.reset(engine().findObjectOfType<Skidmarks>());
  if (!skidmarks) spdlog::info("No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::FixedUpdate() {
  sky::WheelCollider* wheel = wheel_col.get();
  if (!wheel || !skidmarks) return;
  sky::WheelHit hit{};
  wheel->getGroundHit(hit);  // an empty hit when the wheel is in the air
  glm::vec3 velocity(0.0f);
  if (sky::GameObject* caller = skidCaller.get())
    if (auto* rb = caller->getComponent<sky::Rigidbody>()) velocity = rb->velocity();
  layMark(hit, velocity, time().fixedDeltaTime);
}

void WheelSkidmarks::layMark(const sky::WheelHit& hit, glm::vec3 velocity, float step) {
  Skidmarks* marks = skidmarks.get();
  if (!marks) return;
  const float slip = std::abs(hit.sidewaysSlip);
  if (slip > startSlipValue) {
    // Laid two steps of travel ahead of the contact, where the wheel is by the time it is drawn.
    lastSkidmark = marks->AddSkidMark(hit.point + 2.0f * velocity * step, hit.normal, 0.5f * slip, lastSkidmark);
  } else {
    lastSkidmark = -1;
  }
}

void WheelSkidmarks::reflect(sky::Reflect<WheelSkidmarks>& r) {
  SKY_FIELD(r, skidCaller);
  SKY_FIELD(r, startSlipValue);
  SKY_FIELD(r, skidmarks);
  SKY_STATE(r, lastSkidmark);
  SKY_FIELD(r, wheel_col);
}

}  // namespace bike
