// SPDX-License-Identifier: MIT
#include "game/course/course_util.h"

#include "platform/anim/animator.h"
#include "platform/physics/collider.h"

namespace game::course {

// Small lookups for trigger volumes: isPlayer and setAnimator accept null, while entering
// dereferences its argument, so call it only once isPlayer has returned true.
sky::GameObject& entering(sky::Collider* other) { return other->gameObject(); }

bool isPlayer(sky::Collider* other) { return other && other->gameObject().tag == "Player"; }

void setAnimator(sky::GameObject* object, bool on) {
  if (!object) return;
  if (auto* a = object->getComponent<sky::Animator>()) a->setEnabled(on);
}

}  // namespace game::course
