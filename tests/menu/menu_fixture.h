// SPDX-License-Identifier: MIT
#pragma once
// The real menu scene on a small engine: content from the game's folder, the
// scripted ad networks, and a platform whose clock and links the test holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "ads/register_ads.h"
#include "bike/register_bike.h"
#include "game/register_game.h"
#include "core/fixture.h"
#include "menu/lerp_cam_main.h"
#include "menu/mainmenu.h"
#include "menu/register_menu.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/register_platform_ads.h"
#include "platform/ads/scripted_primary_network.h"
#include "platform/ads/scripted_second_network.h"
#include "platform/ads/scripted_video_ad_service.h"
#include "platform/core/content.h"
#include "platform/anim/register_anim.h"
#include "platform/core/platform_services.h"
#include "platform/physics/register_physics.h"
#include "platform/render/procedural_mesh.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"
#include "wiring/wiring.h"

namespace menutest {

/// 100 ns ticks of a fixed local time (some day in 2025), far from zero and from wrapping.
inline constexpr uint64_t kSomeDay = 638'700'000'000'000'000ull;
inline constexpr uint64_t kTicksPerMs = 10'000;

struct FakePlatform : sky::PlatformServices {
  uint64_t ticks = kSomeDay;
  std::vector<std::string> opened;
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  uint64_t localClockTicks() override { return ticks; }
};

struct MenuScene : ::testing::Test, skytest::EngineFixture {
  FakePlatform* platform = nullptr;
  std::unique_ptr<sky::ContentLibrary> content;
  std::shared_ptr<sky::ScriptedPrimaryNetwork> primary = std::make_shared<sky::ScriptedPrimaryNetwork>();
  std::shared_ptr<sky::ScriptedVideoAdService> video = std::make_shared<sky::ScriptedVideoAdService>();
  std::shared_ptr<sky::ScriptedSecondNetwork> second = std::make_shared<sky::ScriptedSecondNetwork>();

  MenuScene() {
    wiring::registerAllTypes(types);
    wiring::resetStatics();  // every test is a fresh process
  }

  /// The engine with the fake platform and the ads; the store is still empty.
  void startEngine() {
    start();
    auto fake = std::make_unique<FakePlatform>();
    platform = fake.get();
    engine->setPlatform(std::move(fake));
    sky::installAds(*engine, sky::AdNetworks{primary, video, second});
    sky::installPhysics(*engine);
    sky::installAnimation(*engine);
    content = std::make_unique<sky::ContentLibrary>(*engine, SKY_TEST_CONTENT_DIR);
    engine->setContent(content.get());
    ads::adInitialize::initializeOnce = true;  // every test is a fresh process for the ads
  }

  /// Loads the menu scene and runs its first frame (set-up).
  void loadMenu() {
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(1, &err)) << err;
    frames(1);
  }

  void SetUp() override { startEngine(); }

  /// A new engine on an empty store, with fresh ad networks.
  void restart() {
    content.reset();
    engine.reset();
    prefs = sky::PrefStore::openInMemory();
    primary = std::make_shared<sky::ScriptedPrimaryNetwork>();
    video = std::make_shared<sky::ScriptedVideoAdService>();
    second = std::make_shared<sky::ScriptedSecondNetwork>();
    startEngine();
  }

  sky::GameObject* at(const std::string& path) const {
    sky::GameObject* g = engine->scene().findPath(path);
    EXPECT_NE(g, nullptr) << "no object at " << path;
    return g;
  }
  bool shown(const std::string& path) const {
    sky::GameObject* g = at(path);
    return g && g->activeInHierarchy();
  }
  bool interactable(const std::string& path) const {
    sky::GameObject* g = at(path);
    auto* b = g ? g->getComponent<sky::Button>() : nullptr;
    return b && b->interactable;
  }
  /// A full click, as a pointer or a script makes it; false when the control would not take it.
  bool click(const std::string& path) {
    sky::GameObject* g = at(path);
    return g && sky::uiClick(*g);
  }
  void keyTap(const std::string& key) {
    engine->input().keyDown(key);
    frames(1);
    engine->input().keyUp(key);
  }
  menu::mainmenu& menu() const { return *menu::mainmenu::ins.get(); }
  menu::lerp_cam_main& garage() const { return *menu::lerp_cam_main::Instance.get(); }
  int pref(const std::string& key) const { return prefs->getInt(key); }

  static constexpr const char* kMain = "Canvas/MainPanel";
  static constexpr const char* kLevels = "Canvas/LevelPanel";
  static constexpr const char* kQuit = "Canvas/QuitPanel";
  static constexpr const char* kGarage = "Canvas/GaragePanel";
  /// Which of the four panels are shown, main first.
  std::vector<bool> panels() const { return {shown(kMain), shown(kLevels), shown(kQuit), shown(kGarage)}; }

  /// Path of level `n`'s button (ten to a page).
  static std::string levelButton(int n) {
    return "Canvas/LevelPanel/Pages/Page" + std::to_string((n - 1) / 10 + 1) + "/Level" + std::to_string(n);
  }
};

}  // namespace menutest
