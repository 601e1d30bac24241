// SPDX-License-Identifier: MIT
#include "wiring/wiring.h"

#include "ads/AdViewScene.h"
#include "ads/AdsManager.h"
#include "ads/InterstitialAdScene.h"
#include "ads/RewardedVideoAdScene.h"
#include "ads/adInitialize.h"
#include "ads/register_ads.h"
#include "bike/BikeControl.h"
#include "bike/SmoothFollow.h"
#include "bike/register_bike.h"
#include "camera/TouchCam.h"
#include "camera/register_camera.h"
#include "game/GameController.h"
#include "game/GhostRide.h"
#include "game/InstantiateCars.h"
#include "game/course/checkpoint.h"
#include "game/register_game.h"
#include "menu/SceneLink.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "menu/register_menu.h"
#include "menu/soundd.h"
#include "platform/ads/register_platform_ads.h"
#include "platform/anim/register_anim.h"
#include "platform/core/reflect.h"
#include "platform/core/register_core.h"
#include "platform/physics/register_physics.h"
#include "platform/render/procedural_mesh.h"
#include "platform/ui/ui_events.h"

namespace wiring {

// Hands one registry to the register function of each engine and game module, so component types
// can be looked up by name, and puts the game's process-wide statics back to their starting
// values. The two functions share no state with each other. A static added to a game class needs
// its own line in resetStatics as well, or its value leaks from one run into the next within the
// same process.
void registerAllTypes(sky::TypeRegistry& types) {
  sky::registerCoreTypes(types);
  sky::registerUiTypes(types);
  sky::registerAnimTypes(types);
  sky::registerRenderTypes(types);
  sky::registerPhysicsTypes(types);
  sky::registerPlatformAdsTypes(types);
  bike::registerBikeTypes(types);
  game::registerGameTypes(types);
  menu::registerMenuTypes(types);
  camera::registerCameraTypes(types);
  ads::registerAdsTypes(types);
}

void resetStatics() {
  game::GameController::iswin = false;
  game::GameController::isLevelFail = false;
  game::GameController::is_check = false;
  game::GameController::ins.reset();
  game::GameController::total = 0;
  game::GhostRide::ins.reset();
  game::InstantiateCars::ins.reset();
  game::course::spawn::count = 0;
  game::course::spawn::ins.reset();
  bike::BikeControl::ins.reset();
  bike::SmoothFollow::ins.reset();
  camera::TouchCam::isDrag = false;
  camera::TouchCam::isMousePressed = false;
  menu::SceneLink::backToGarage = false;
  menu::lerp_cam_main::isLerp = false;
  menu::lerp_cam_main::i = 0;
  menu::lerp_cam_main::Instance.reset();
  menu::soundd::checkaudio = false;
  menu::mainmenu::lvl = 0;
  menu::mainmenu::ins.reset();
  menu::mainmenu::currentTime = 0.0f;
  // True means the ad set-up has not run yet. The first menu load turns it false, and a false left
  // over from an earlier run would make the next engine in this process skip initialising its
  // networks.
  ads::adInitialize::initializeOnce = true;
  ads::adInitialize::Instance.reset();
  ads::AdViewScene::Instance.reset();
  ads::InterstitialAdScene::Instance.reset();
  ads::RewardedVideoAdScene::ins.reset();
  ads::AdsManager::Instance.reset();
  ads::AdsManager::BannerAtLeft = false;
  // Both hooks are dropped because a callback can capture an object that dies before the process
  // does, and a later reward would then call into it.
  ads::AdsManager::onRewardedVideoFinished = nullptr;
  ads::AdsManager::onRewardedVideoSkipped = nullptr;
}

}  // namespace wiring
