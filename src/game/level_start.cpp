// SPDX-License-Identifier: MIT
#include "game/level_start.h"

#include <spdlog/spdlog.h>
#include <string>

#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace game {

int prepareLevelStart(sky::Engine& engine, int level, int bike) {
  menu::mainmenu::lvl = level;
  // The menu's level buttons start the clock just above 0 so that it runs; do the same.
  menu::mainmenu::currentTime = kLevelClockStart;
  menu::lerp_cam_main::i = bike;
  // As the garage leaves a bought bike: owned and ready.
  if (bike < 0 || bike >= 7) {
    spdlog::error("bike index {} is not one of 0 to 6; no bike is made ready", bike);
  } else {
    engine.prefs().setInt("car" + std::to_string(bike + 1), 1);
    engine.prefs().setInt("c" + std::to_string(bike + 1), 1);
    engine.prefs().save();
  }
  return kGameplayScene;
}

}  // namespace game
