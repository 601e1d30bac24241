// SPDX-License-Identifier: MIT
#include "menu/register_menu.h"

#include "menu/DailyLevelTimer.h"
#include "menu/LevelRecords.h"
#include "menu/MusicPlayer.h"
#include "menu/OptionsPanel.h"
#include "menu/ScoreScreens.h"
#include "menu/SceneLink.h"
#include "menu/Strt.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "menu/soundd.h"
#include "platform/core/reflect.h"

namespace menu {

// Links the type names used in scene data to the menu and splash classes. Each name is spelled
// exactly like its class, so renaming a class here must leave the string alone, or content saved
// under the old name no longer matches.
void registerMenuTypes(sky::TypeRegistry& types) {
  types.add<Strt>("Strt");
  types.add<SceneLink>("SceneLink");
  types.add<soundd>("soundd");
  types.add<mainmenu>("mainmenu");
  types.add<lerp_cam_main>("lerp_cam_main");
  types.add<DailyLevelTimer>("DailyLevelTimer");
  types.add<ScoreScreens>("ScoreScreens");
  types.add<MusicPlayer>("MusicPlayer");
  types.add<OptionsPanel>("OptionsPanel");
  types.add<LevelRecords>("LevelRecords");
}

}  // namespace menu
