// SPDX-License-Identifier: MIT
#pragma once
// An engine with everything the gameplay scene needs: physics, animation, the bike,
// scripted ad networks and the game's types; helpers that build a level controller
// and a stand-in bike in code, and fresh process statics for every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "ads/register_ads.h"
#include "platform/render/procedural_mesh.h"
#include "bike/BikeControl.h"
#include "bike/register_bike.h"
#include "core/fixture.h"
#include "game/GameController.h"
#include "game/InstantiateCars.h"
#include "game/level_tables.h"
#include "game/course/checkpoint.h"
#include "game/course/finish.h"
#include "game/course/obstacles.h"
#include "game/course/vehicles.h"
#include "game/register_game.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "menu/register_menu.h"
#include "platform/ads/register_platform_ads.h"
#include "platform/ads/scripted_primary_network.h"
#include "platform/ads/scripted_second_network.h"
#include "platform/ads/scripted_video_ad_service.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_library.h"
#include "platform/anim/register_anim.h"
#include "platform/core/content.h"
#include "platform/physics/collider.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "wiring/wiring.h"

namespace gametest {

/// The objects of a level controller built in code (ids as the gameplay scene names them).
struct Controller {
  game::GameController* gc = nullptr;
  sky::GameObject* po = nullptr;
  sky::GameObject* ui = nullptr;
  sky::GameObject* winPanel = nullptr;
  sky::GameObject* failPanel = nullptr;
  sky::GameObject* pausePanel = nullptr;
  sky::GameObject* winButtons = nullptr;
  sky::GameObject* watchVideo = nullptr;
  sky::GameObject* ring = nullptr;
  sky::GameObject* loading = nullptr;
  sky::GameObject* sound = nullptr;  // tagged "sound"
  sky::GameObject* cam = nullptr;    // tagged "cam", one child
  std::vector<sky::GameObject*> milestones;
  sky::Button* wheelGlow = nullptr;
  sky::Button* btnGlow = nullptr;
  sky::Text* reward = nullptr;
  sky::Text* clock = nullptr;
  sky::Text* levelNo = nullptr;
};

/// A bike stand-in: the real controller and rigid body on a "Player" root, no wheels.
struct StandInBike {
  sky::GameObject* root = nullptr;
  bike::BikeControl* control = nullptr;
  sky::Rigidbody* body = nullptr;
  sky::Collider* collider = nullptr;
  std::vector<sky::AudioSource*> engineSounds;  // idle, low, high
};

struct GameFixture : ::testing::Test, skytest::EngineFixture {
  std::shared_ptr<sky::ScriptedPrimaryNetwork> primary = std::make_shared<sky::ScriptedPrimaryNetwork>();
  std::shared_ptr<sky::ScriptedVideoAdService> video = std::make_shared<sky::ScriptedVideoAdService>();
  std::shared_ptr<sky::ScriptedSecondNetwork> second = std::make_shared<sky::ScriptedSecondNetwork>();
  std::unique_ptr<sky::ContentLibrary> content;

  GameFixture() {
    wiring::registerAllTypes(types);
    freshStatics();
  }
  ~GameFixture() override { freshStatics(); }

  /// Process-wide statics as a new process has them.
  static void freshStatics() { wiring::resetStatics(); }

  /// The engine with physics, animation, UI and the scripted ad networks; `withContent` reads content/.
  sky::Engine& startGame(bool withContent = false) {
    engine = std::make_unique<sky::Engine>(types, *prefs);
    if (withContent) {
      content = std::make_unique<sky::ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
      engine->setContent(content.get());
    }
    sky::installUi(*engine);
    sky::installAnimation(*engine);
    sky::installPhysics(*engine);  // courses collide with boxes; no mesh source needed
    sky::installAds(*engine, {primary, video, second});
    return *engine;
  }

  /// Loads a scene built by `build` as scene 2; fails the test when it does not load.
  void loadScene(const std::function<void(sky::Scene&)>& build, int index = 2) {
    std::string err;
    bool ok = engine->loadSceneNow(index, [&](sky::Scene& s, std::string&) { return build(s), true; }, &err);
    ASSERT_TRUE(ok) << err;
  }

  /// A level controller with every panel, and `courses` course templates named Course1...
  Controller makeController(sky::Scene& s, int courses = 50);
  /// A stand-in bike tagged "Player" at `position`.
  StandInBike makeBike(sky::Scene& s, glm::vec3 position = {0, 0, 0});
  /// An ad manager with its set-up, as the menu leaves it.
  void makeAds(sky::Scene& s);
  /// A collider on a fresh object with `tag`, to hand to OnTriggerEnter.
  sky::Collider* visitor(sky::Scene& s, const std::string& tag);
};

}  // namespace gametest
