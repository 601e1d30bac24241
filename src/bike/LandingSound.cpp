// SPDX-License-Identifier: MIT
#include "bike/LandingSound.h"

#include <algorithm>

#include "bike/BikeControl.h"
#include "platform/core/time.h"
#include "platform/math/scalar.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace bike {

// Air time and peak fall speed build up while neither wheel touches; the first grounded step turns
// them into at most one thump, then clears them.
void LandingSound::FixedUpdate() {
  BikeControl* control = BikeControl::controllerOn(gameObject(), control_);
  if (!control) return;
  bool touching = false;
  for (auto& w : control->wheels)
    if (sky::WheelCollider* c = w.collider.get(); c && c->isGrounded()) touching = true;
  const sky::Rigidbody* body = control->myRigidbody.get();
  if (!touching) {
    air_ += time().deltaTime;
    if (body) fall_ = std::max(fall_, -body->velocity().y);
    return;
  }
  if (air_ >= minAirTime && !control->crash)
    if (sky::AudioSource* s = source.get()) {
      // With the defaults, 6 m/s plays at 0.5, and 2 m/s gives 0.17, raised to 0.25. A
      // fullVolumeSpeed of zero or less means full volume.
      const float hardness = fullVolumeSpeed > 0.0f ? fall_ / fullVolumeSpeed : 1.0f;
      last_ = sky::clamp(hardness, minVolume, 1.0f);
      s->playOneShot(clip, last_);
    }
  air_ = 0.0f;
  fall_ = 0.0f;
}

}  // namespace bike
