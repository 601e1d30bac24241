// SPDX-License-Identifier: MIT
#include "game/RecoveryOffer.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/core/engine.h"

namespace game {

void RecoveryOffer::reflect(sky::Reflect<RecoveryOffer>& r) {
  SKY_FIELD(r, button);
  SKY_FIELD(r, stuckSpeed);
  SKY_FIELD(r, stuckSeconds);
  SKY_FIELD(r, lyingSeconds);
  SKY_FIELD(r, uprightY);
  SKY_FIELD(r, slowSpeed);
  r.op("recover", &RecoveryOffer::recover);
}

bool RecoveryOffer::offered() const {
  sky::GameObject* b = button.get();
  return b && b->activeSelf();
}

void RecoveryOffer::Update() {
  sky::GameObject* b = button.get();
  bike::BikeControl* bike = bike::BikeControl::ins.get();
  if (!b) return;
  // Only while riding: not behind a panel (time nearly stopped) or past the finish.
  const float dt = time().deltaTime;
  const bool riding = bike && bike->activeControl && time().timeScale >= 1.0f;
  if (!riding) {
    stuckFor_ = lyingFor_ = 0.0f;
    if (b->activeSelf()) b->setActive(false);
    return;
  }
  const bool lying = bike->crash || (bike->transform().up().y < uprightY && bike->speed < slowSpeed);
  const bool stuck = bike->speed < stuckSpeed && bike->accel > 0.0f;
  lyingFor_ = lying ? lyingFor_ + dt : 0.0f;
  // A blip of speed while wedged on a rail does not count as riding again.
  stuckFor_ = stuck ? stuckFor_ + dt : std::max(0.0f, stuckFor_ - dt);
  const bool needHelp = lyingFor_ >= lyingSeconds || stuckFor_ >= stuckSeconds;
  // Once shown it stays until the bike rides on again, so the button does not flicker away
  // under a finger.
  const bool goingAgain = !lying && bike->speed >= stuckSpeed * 2.0f;
  if (needHelp && !b->activeSelf()) b->setActive(true);
  else if (goingAgain && b->activeSelf()) b->setActive(false);
}

void RecoveryOffer::recover() {
  bike::BikeControl* bike = bike::BikeControl::ins.get();
  if (!bike) return;
  const bool upright = !bike->crash && bike->transform().up().y >= uprightY;
  if (!upright) {
    // The upright key's own recovery, through the chase camera that offers it.
    if (auto* cam = engine().findObjectOfType<bike::BikeCamera>()) cam->RestBike();
  } else if (bike->spawn_point.get()) {
    bike->resetCarPosition();
  }
  stuckFor_ = lyingFor_ = 0.0f;
  if (sky::GameObject* b = button.get()) b->setActive(false);
}

}  // namespace game
