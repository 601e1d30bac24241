// SPDX-License-Identifier: MIT
#include "game/course/obstacles.h"

#include "game/course/course_util.h"
#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace game::course {

namespace {
// Turns entries into trigger volumes into motion, mostly by enabling an animator on a linked or
// tagged object. openFence is the delayed case: it schedules stay by name, so that string must
// match the one its reflect registers. heli_active enables a heli script instead, whose Update
// then moves the object.
constexpr float kFenceDelay = 1.8f;  // s of game time between entry and the fence opening
}  // namespace

void openFence::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  Invoke("stay", kFenceDelay);
}

void openFence::stay() { setAnimator(fence.get(), true); }

void slide::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  setAnimator(right_container.get(), true);
}

void connect::OnTriggerEnter(sky::Collider* other) {
  bool player = isPlayer(other);
  int lvl = menu::mainmenu::lvl;
  if (player && lvl == 13) setAnimator(container.get(), true);
  // The else belongs to this test alone, so on level 13 the bike starts container above and
  // connection here.
  if (player && lvl == 32) setAnimator(container.get(), true);
  else setAnimator(connection.get(), true);
}

void collsion::OnTriggerEnter(sky::Collider*) { setAnimator(engine().findWithTag("barrier"), true); }

void heli_active::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  if (sky::GameObject* h = heli.get())
    if (auto* script = h->getComponent<course::heli>()) script->setEnabled(true);
}

void heli::Update() { transform().translate(glm::vec3(0, 1, 0) * time().deltaTime, sky::Space::World); }

}  // namespace game::course
