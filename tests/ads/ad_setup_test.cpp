// SPDX-License-Identifier: MIT
// The ad set-up's button operations, the second network's menu behaviours,
// and the ad templates as content.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "ads/AdViewScene.h"
#include "ads/InterstitialAdScene.h"
#include "ads/RewardedVideoAdScene.h"
#include "ads_fixture.h"
#include "platform/core/content.h"

using ::testing::ElementsAre;

namespace adstest {
namespace {

// Drives the ad set-up and the second network's menu behaviours against scripted networks, then
// builds the ad templates from real content. SetupTest starts the engine, loads a menu and runs
// one frame, so its tests begin with a live manager that has already made its first load requests.
// The tests then call operations or raise network events by hand and read the effect from counters
// on the scripted doubles. TemplateTest has no SetUp, so its tests start the engine themselves and
// decide which objects exist.
struct SetupTest : AdsFixture {
  void SetUp() override {
    startScripted();
    loadMenu();
    frames(1);
  }
  /// Calls an operation of the live set-up by name, as a button does.
  void press(const std::string& op) {
    auto* setup = ads::adInitialize::Instance.get();
    ASSERT_TRUE(setup);
    // The operation is looked up by its registered name, so this also checks the registration that
    // scene buttons depend on. A failed ASSERT leaves only this helper and the calling test runs
    // on, which is why the name is printed.
    ASSERT_TRUE(types.find<ads::adInitialize>()->call(*setup, op, {})) << op;
  }
};

TEST_F(SetupTest, ButtonOperationsForwardToTheManager) {
  struct Case {
    const char* op;
    std::function<void()> arrange;
    std::function<bool()> happened;
  };
  auto& top = *primary->banners[0];
  // Each case brings the doubles into the state its operation needs, and a predicate then looks
  // for the one visible effect. The hide cases first switch on what they hide, since otherwise
  // they would pass without the operation doing anything.
  const std::vector<Case> cases = {
      {"showAdmobBanner", [] {}, [&] { return top.visible; }},
      {"hideAdmobBanner", [&] { top.visible = true; }, [&] { return !top.visible; }},
      {"showAdmobInterstitial", [] {}, [&] { return manager().showAdmobInsterstitial && interstitial().loads == 2; }},
      {"hideInterstitial", [&] { manager().showAdmobInsterstitial = true; },
       [&] { return !manager().showAdmobInsterstitial; }},
      {"showAdmobVideoInterstitial", [&] { videoInterstitial().loaded = true; },
       [&] { return videoInterstitial().shows == 1; }},
      {"requestAdmobRewarded", [] {}, [&] { return rewarded().loadedUnits.size() == 2; }},
      {"showAdmobRewarded", [&] { rewarded().loaded = true; }, [&] { return rewarded().shows == 1; }},
      {"Showadmobrewarded", [&] { rewarded().loaded = true; }, [&] { return rewarded().shows == 1; }},
      {"showOrtelAD", [&] { video->ready = true; }, [&] { return video->defaultShows == 1; }},
      {"showRewardedOrtelAD", [&] { video->ready = true; }, [&] { return video->placementShows.size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Each case on fresh doubles state.
    primary->interstitials[0]->loads = 1;
    // Keeps just the request made by the set-up, so one more request gives a size of 2. The
    // interstitial's load counter starts from 1 for the same reason.
    rewarded().loadedUnits.resize(1);
    rewarded().shows = 0;
    videoInterstitial().shows = 0;
    video->defaultShows = 0;
    video->placementShows.clear();
    // Must be cleared before arrange runs: a ready flag left by an earlier case would let a video
    // ad be shown where the case expects another path.
    video->ready = false;
    manager().showAdmobInsterstitial = false;
    c.arrange();
    press(c.op);
    EXPECT_TRUE(c.happened());
  }
  press("showTestSuite");  // bound in the scene, does nothing
}

TEST_F(SetupTest, SecondNetworkBannerShowsWhenLoadedAndReplacesTheOldOne) {
  sky::GameObject* g = engine->scene().createObject("AdViewScene");
  auto* view = g->addComponent<ads::AdViewScene>();
  view->placementId = "banner-place";
  EXPECT_EQ(ads::AdViewScene::Instance.get(), view);
  EXPECT_TRUE(second->initialized);
  ads::AdViewScene::Instance->LoadBanner();
  ASSERT_EQ(second->banners.size(), 1u);
  // Copied out of the list rather than referenced, because the second LoadBanner appends to that
  // list and the old banner is still inspected afterwards.
  auto first = second->banners[0];
  EXPECT_EQ(first->placementId, "banner-place");
  EXPECT_EQ(first->loads, 1);
  // Loading alone must not show the banner; the position stays empty until the loaded event is
  // raised.
  EXPECT_FALSE(first->shownAt);
  first->onLoaded.raise();
  EXPECT_EQ(first->shownAt, sky::AdPosition::Bottom);
  view->LoadBanner();
  EXPECT_TRUE(first->disposed);
  EXPECT_EQ(second->banners.size(), 2u);
  // Two banners were made but the network was initialised once, so LoadBanner does not initialise
  // it again.
  EXPECT_EQ(second->initializations, 1);
}

TEST_F(SetupTest, SecondNetworkRewardedVideoLoadsLogsAndGrantsNothing) {
  auto* rv = engine->scene().createObject("RV")->addComponent<ads::RewardedVideoAdScene>();
  rv->placementId = "rewarded-place";
  EXPECT_EQ(ads::RewardedVideoAdScene::ins.get(), rv);
  rv->LoadRewardedVideo();
  ASSERT_EQ(second->rewardedVideos.size(), 1u);
  auto& ad = *second->rewardedVideos[0];
  EXPECT_EQ(ad.placementId, "rewarded-place");
  EXPECT_EQ(ad.loads, 1);
  size_t before = log->texts().size();
  ad.onLoaded.raise();
  ad.onCompleted.raise();
  ad.onClosed.raise();
  // One line for each of the three events raised above. The close event also disposes the ad,
  // while the completed event never reaches the finished hook, so the count of continues stays 0.
  EXPECT_EQ(linesSince(before).size(), 3u);
  EXPECT_TRUE(ad.disposed);
  EXPECT_EQ(ad.shows, 0);
  EXPECT_EQ(continues, 0);
}

TEST_F(SetupTest, SecondNetworkInterstitialFallsBackWhenItFailsToLoad) {
  auto* is = engine->scene().createObject("IS")->addComponent<ads::InterstitialAdScene>();
  EXPECT_EQ(ads::InterstitialAdScene::Instance.get(), is);
  is->LoadInterstitial();
  ASSERT_EQ(second->interstitials.size(), 1u);
  // A failed load hands the request to the manager: it sets the deferred-show flag and asks the
  // primary network for an interstitial, which takes the load count from the set-up's 1 to 2.
  second->interstitials[0]->onError.raise("No fill");
  EXPECT_TRUE(manager().showAdmobInsterstitial);
  EXPECT_EQ(interstitial().loads, 2);
}

TEST_F(SetupTest, MenuBehavioursDisposeTheirAdsWithTheScene) {
  auto* view = engine->scene().createObject("AdViewScene")->addComponent<ads::AdViewScene>();
  view->LoadBanner();
  // The builder adds nothing and reports success, so the menu is replaced by an empty scene and
  // its behaviours are destroyed with it.
  ASSERT_TRUE(engine->loadSceneNow(2, [](sky::Scene&, std::string&) { return true; }));
  EXPECT_FALSE(ads::AdViewScene::Instance.get());
  EXPECT_TRUE(second->banners[0]->disposed);
}

struct TemplateTest : AdsFixture {};

TEST_F(TemplateTest, AdTemplatesBuildWithEveryIdSet) {
  startScripted();
  sky::ContentLibrary content(*engine, SKY_TEST_CONTENT_DIR);
  std::string error;
  sky::GameObject* root = content.templateRoot("ads/ad_manager", error);
  ASSERT_TRUE(root) << error;
  auto* setup = root->getComponent<ads::adInitialize>();
  ASSERT_TRUE(setup);
  // Pointers to the six id fields let one loop catch any id left blank in the template.
  for (const std::string* id : {&setup->BannerId, &setup->RectBannerId, &setup->InterstitialId,
                                &setup->VideoInterstitialId, &setup->admobRewardedVideo, &setup->ortelid})
    EXPECT_FALSE(id->empty());
  EXPECT_TRUE(root->getComponentInChildren<ads::AdsManager>(true));
  sky::GameObject* menuAds = content.templateRoot("ads/second_network", error);
  ASSERT_TRUE(menuAds) << error;
  EXPECT_TRUE(menuAds->getComponentInChildren<ads::AdViewScene>(true));
  EXPECT_TRUE(menuAds->getComponentInChildren<ads::RewardedVideoAdScene>(true));
  EXPECT_TRUE(menuAds->getComponentInChildren<ads::InterstitialAdScene>(true));
}

}  // namespace
}  // namespace adstest

namespace adstest {
namespace {

TEST_F(TemplateTest, MenuSceneWithTheTemplatesKeepsOneManagerAcrossMenuLoads) {
  startScripted();
  sky::ContentLibrary content(*engine, SKY_TEST_CONTENT_DIR);
  const std::string file = ::testing::TempDir() + "ads_menu_scene.json";
  {
    // The inner block closes the stream, which flushes the file before the engine reads it.
    std::ofstream out(file);
    out << R"({ "name": "menu", "objects": [ { "template": "ads/ad_manager", "id": "ads" }, { "template": "ads/second_network" } ] })";
  }
  auto loadMenuFile = [&] {
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow(
        1, [&](sky::Scene& s, std::string& e) { return content.buildSceneFile(s, file, e); }, &error))
        << error;
    // Gives the freshly loaded objects time to run their start-up work before the counts are read.
    frames(2);
  };
  loadMenuFile();
  ASSERT_TRUE(ads::AdsManager::Instance.get());
  // The manager has moved out of the menu scene into the persistent one, which is what lets it
  // outlive the scene change below.
  EXPECT_EQ(&ads::AdsManager::Instance->gameObject().scene(), &engine->persistent());
  EXPECT_EQ(primary->banners.size(), 2u);
  EXPECT_EQ(rewarded().loadedUnits, std::vector<std::string>{"local-rewarded-video"});
  ASSERT_TRUE(ads::AdViewScene::Instance.get());
  ads::AdViewScene::Instance->LoadBanner();
  EXPECT_EQ(second->banners.at(0)->placementId, "local-second-banner");

  ASSERT_TRUE(engine->loadSceneNow(2, [](sky::Scene&, std::string&) { return true; }));
  frames(1);
  ASSERT_TRUE(ads::AdsManager::Instance.get()) << "the manager outlives the menu";
  EXPECT_FALSE(ads::AdViewScene::Instance.get()) << "the menu's behaviours do not";
  loadMenuFile();
  // The second load builds another manager from the template, and it must be gone by now. The
  // banner count still at 2 shows that nothing was initialised twice.
  EXPECT_EQ(engine->findObjectsOfType<ads::AdsManager>().size(), 1u);
  EXPECT_EQ(primary->banners.size(), 2u);
  std::remove(file.c_str());
}

}  // namespace
}  // namespace adstest
