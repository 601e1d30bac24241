// SPDX-License-Identifier: MIT
#include "game/course/checkpoint.h"

#include "bike/BikeControl.h"
#include "game/course/course_util.h"
#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace game::course {

// Reacts to the player entering course triggers: one kind hands its respawn point to the bike that
// came in, the other stores a flag in the preferences under a key chosen by the current level.
void spawn::Start() {
  ins = this;
  count = 0;
  player = engine().findWithTag("Player");
}

void spawn::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  auto* b = entering(other).getComponent<bike::BikeControl>();
  if (!b) return;
  if (isReposition) b->reposition_point = respawnPoint;
  else b->spawn_point = respawnPoint;
}

void tricky::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  const char* key = nullptr;
  switch (menu::mainmenu::lvl) {
    case 35: key = "eleven"; break;
    case 34: key = "twelve"; break;
    case 13: key = "thir"; break;
    default: return;
  }
  // A key already stored ends the call here, so riding through again neither rewrites nor saves
  // the preferences.
  if (prefs().hasKey(key)) return;
  prefs().setInt(key, 1);
  prefs().save();
}

}  // namespace game::course
