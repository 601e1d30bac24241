// SPDX-License-Identifier: MIT
#include "game/course/vehicles.h"

#include "game/course/course_util.h"
#include "platform/core/engine.h"

namespace game::course {

// Switches two vehicles, found by tag at each entry, by enabling or disabling their animators. The
// volumes keep no state of their own, so the latest entry decides. setAnimator skips a null
// object, so one absent vehicle doesn't block the other's switch.
void RaceCar::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  setAnimator(engine().findWithTag("reverse"), false);
  setAnimator(engine().findWithTag("race"), true);
}

void RaceCar::race_() { setAnimator(raceBtn.get(), false); }

void ReverseCar::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  setAnimator(engine().findWithTag("reverse"), true);
  setAnimator(engine().findWithTag("race"), false);
}

void off_race::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  setAnimator(engine().findWithTag("race"), false);
}

}  // namespace game::course
