// SPDX-License-Identifier: MIT
// The ad manager: initialisation, banners, interstitials with deferred show,
// rewarded videos on both networks, and events from the SDK thread.
#include <gmock/gmock.h>
#include <spdlog/details/os.h>

#include "ads_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace adstest {
namespace {

// Checks the ad manager's decisions against scripted networks: what it loads at start-up, which ad
// it shows, and when a reward counts. SetUp starts the engine, loads the menu and runs one frame,
// so each test begins with one load request per ad unit and nothing loaded. Events raised on the
// primary network's doubles are queued by the manager and handled in a later frame, so tests call
// frames after raising one and before checking its effect. Rewards are counted through the
// fixture's finished hook in continues.
struct ManagerTest : AdsFixture {
  void SetUp() override {
    startScripted();
    loadMenu();
    frames(1);
  }
};

TEST_F(ManagerTest, MenuSceneInitialisesEveryNetworkInOrder) {
  ASSERT_EQ(primary->banners.size(), 2u);
  auto& top = *primary->banners[0];
  auto& rect = *primary->banners[1];
  EXPECT_EQ(top.adUnitId, "top-unit");
  EXPECT_EQ(top.size, sky::AdSize::Banner);
  EXPECT_EQ(top.position, sky::AdPosition::Top);
  EXPECT_EQ(rect.adUnitId, "rect-unit");
  EXPECT_EQ(rect.size, sky::AdSize::MediumRectangle);
  EXPECT_EQ(rect.position, sky::AdPosition::BottomLeft);
  for (auto* b : {&top, &rect}) {
    EXPECT_EQ(b->loads, 1);
    EXPECT_FALSE(b->visible) << "banners load hidden";
  }
  ASSERT_EQ(primary->interstitials.size(), 2u);
  EXPECT_EQ(interstitial().adUnitId, "inter-unit");
  EXPECT_EQ(videoInterstitial().adUnitId, "video-inter-unit");
  EXPECT_EQ(interstitial().loads, 1);
  EXPECT_EQ(videoInterstitial().loads, 1);
  EXPECT_THAT(rewarded().loadedUnits, ElementsAre("rewarded-unit"));
  EXPECT_EQ(manager().rewardedVideoID, "rewarded-unit");
  EXPECT_EQ(video->initializations, 1);
  EXPECT_EQ(video->gameId, "game-42");
  // The fixture set these two statics to the opposite values before the menu loaded, so both
  // checks prove that the set-up wrote them.
  EXPECT_TRUE(ads::AdsManager::BannerAtLeft);
  EXPECT_FALSE(ads::adInitialize::initializeOnce);
}

TEST_F(ManagerTest, SecondMenuLoadNeitherReinitialisesNorAddsAManager) {
  ads::AdsManager* first = &manager();
  EXPECT_EQ(&first->gameObject().scene(), &engine->persistent()) << "the manager survives scene loads";
  // A nearly stopped clock stands for a menu entered from a slowed-down game; the reload must
  // bring it back to 1.
  engine->time().timeScale = 0.0001f;
  loadMenu();
  frames(2);
  EXPECT_EQ(engine->time().timeScale, 1.0f) << "the set-up resets the time scale on every menu load";
  EXPECT_EQ(engine->findObjectsOfType<ads::AdsManager>().size(), 1u);
  EXPECT_EQ(ads::AdsManager::Instance.get(), first);
  // These counts equal those after a single menu load: two banners, two interstitials, one
  // rewarded request and one video service initialisation.
  EXPECT_EQ(primary->banners.size(), 2u);
  EXPECT_EQ(primary->interstitials.size(), 2u);
  EXPECT_EQ(rewarded().loadedUnits.size(), 1u);
  EXPECT_EQ(video->initializations, 1);
  ASSERT_TRUE(ads::adInitialize::Instance.get());
  EXPECT_EQ(&ads::adInitialize::Instance->gameObject().scene(), &engine->scene())
      << "the new menu's set-up stays reachable for its buttons";
}

TEST_F(ManagerTest, BannersShowAndHideOnRequest) {
  auto& top = *primary->banners[0];
  auto& rect = *primary->banners[1];
  manager().showRectBanner();
  EXPECT_TRUE(rect.visible);
  // The two banners are switched separately, so showing the rectangle must leave the top one
  // hidden.
  EXPECT_FALSE(top.visible);
  manager().hideRectBanner();
  EXPECT_FALSE(rect.visible);
  manager().showBanner();
  EXPECT_TRUE(top.visible);
  manager().hideBanner();
  EXPECT_FALSE(top.visible);
}

TEST_F(ManagerTest, LoadedInterstitialShowsAtOnce) {
  interstitial().finishLoad();
  // Lets the manager handle the loaded event while no show is pending, so the ad stays loaded for
  // the call below.
  frames(1);
  manager().ShowInterstitail();
  EXPECT_EQ(interstitial().shows, 1);
  EXPECT_FALSE(manager().showAdmobInsterstitial);
  EXPECT_EQ(interstitial().loads, 1) << "no new load when one was ready";
}

TEST_F(ManagerTest, LevelcompleteWithNothingReadyShowsTheInterstitialOnceItLoads) {
  manager().Levelcomplete();
  EXPECT_EQ(interstitial().shows, 0);
  EXPECT_EQ(video->defaultShows, 0);
  // With no video ad ready and no interstitial loaded, the manager remembers the request in this
  // flag and shows the ad from the loaded event instead.
  EXPECT_TRUE(manager().showAdmobInsterstitial);
  EXPECT_EQ(interstitial().loads, 2) << "a new load was asked for";

  interstitial().finishLoad();
  EXPECT_EQ(interstitial().shows, 0) << "the loaded event waits for the main thread";
  frames(1);
  EXPECT_EQ(interstitial().shows, 1);
  EXPECT_FALSE(manager().showAdmobInsterstitial);
}

TEST_F(ManagerTest, LevelcompletePrefersAReadyVideoAd) {
  video->ready = true;
  manager().Levelcomplete();
  EXPECT_EQ(video->defaultShows, 1);
  EXPECT_FALSE(manager().showAdmobInsterstitial);
  // The count stays at the set-up's 1: when a video ad is shown, the interstitial is neither
  // requested nor marked for a deferred show.
  EXPECT_EQ(interstitial().loads, 1);
}

TEST_F(ManagerTest, DeferredShowGoesToWhicheverInterstitialLoadsFirst) {
  struct Case {
    const char* name;
    bool videoLoadsFirst;
  };
  for (Case c : {Case{"interstitial first", false}, Case{"video interstitial first", true}}) {
    SCOPED_TRACE(c.name);
    // Both rounds use the same manager and their counts add up, so checks compare against values
    // taken here. In round two the total starts at 1 and must end at 2.
    int shownBefore = interstitial().shows + videoInterstitial().shows;
    manager().ShowInterstitail();
    auto& first = c.videoLoadsFirst ? videoInterstitial() : interstitial();
    auto& other = c.videoLoadsFirst ? interstitial() : videoInterstitial();
    int firstShows = first.shows, otherShows = other.shows;
    first.finishLoad();
    // The frame between the two loads matters: it handles the first loaded event and clears the
    // pending request before the second event arrives.
    frames(1);
    other.finishLoad();
    frames(1);
    EXPECT_EQ(first.shows, firstShows + 1);
    EXPECT_EQ(other.shows, otherShows) << "the request is used up by the first";
    EXPECT_EQ(interstitial().shows + videoInterstitial().shows, shownBefore + 1);
    // Use up what is still loaded, so the next case starts with nothing loaded.
    interstitial().loaded = videoInterstitial().loaded = false;
  }
}

TEST_F(ManagerTest, HideAdmobInterstitialCancelsTheDeferredShow) {
  manager().ShowInterstitail();
  manager().HideAdmobInterstitial();
  interstitial().finishLoad();
  frames(1);
  EXPECT_EQ(interstitial().shows, 0);
  // Cancelling drops only the request to show; the ad that arrived is kept for a later call.
  EXPECT_TRUE(interstitial().loaded);
}

TEST_F(ManagerTest, ClosingEitherInterstitialReloadsTheMainOne) {
  for (auto* closed : {&interstitial(), &videoInterstitial()}) {
    SCOPED_TRACE(closed->adUnitId);
    // Taken anew in each round because the main interstitial reloads both times: its loads go from
    // 1 to 2, then from 2 to 3, while the video interstitial stays at 1.
    int mainLoads = interstitial().loads, videoLoads = videoInterstitial().loads;
    size_t before = log->texts().size();
    closed->close();
    frames(1);
    EXPECT_THAT(linesSince(before), ElementsAre("interstitial closed."));
    EXPECT_EQ(interstitial().loads, mainLoads + 1);
    EXPECT_EQ(videoInterstitial().loads, videoLoads);
  }
}

TEST_F(ManagerTest, RewardedVideoNotLoadedIsRequestedAgain) {
  size_t before = log->texts().size();
  manager().ShowRewardBasedVideo();
  EXPECT_THAT(linesSince(before), ElementsAre("we are here", "Reward based video ad is not ready yet."));
  // The failed show asks for the same unit again, which adds a second entry after the one from the
  // set-up.
  EXPECT_THAT(rewarded().loadedUnits, ElementsAre("rewarded-unit", "rewarded-unit"));
  EXPECT_EQ(rewarded().shows, 0);
}

TEST_F(ManagerTest, EveryRewardedVideoEventIsLoggedOnTheMainThread) {
  size_t before = log->texts().size();
  // Both events are only queued here. That is why the line written directly by
  // ShowRewardBasedVideo comes first in the expected log, ahead of the two load events raised
  // before it.
  rewarded().failLoad("No fill");
  rewarded().finishLoad();
  manager().ShowRewardBasedVideo();
  EXPECT_EQ(rewarded().shows, 1);
  rewarded().watchToEnd();
  EXPECT_EQ(continues, 0) << "nothing runs on the SDK thread";
  EXPECT_GT(manager().pendingEvents(), 0u);
  frames(1);
  // After the direct line, the queued events appear in the order they were raised, so the queue
  // must keep its order.
  EXPECT_THAT(linesSince(before),
              ElementsAre("we are here", "HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                          "HandleRewardBasedVideoLoaded event received.", "HandleRewardBasedVideoOpened event received",
                          "HandleRewardBasedVideoStarted event received",
                          "HandleRewardBasedVideoClosed event received"));
  // The log records the operating system's thread id, which is a different type from the
  // std::thread::id stored by the finished hook, so each is compared with its own main-thread
  // value.
  const size_t mainOsThread = spdlog::details::os::thread_id();
  for (auto& line : log->lines()) {
    EXPECT_EQ(line.thread, mainOsThread) << line.text;
    EXPECT_EQ(line.level, spdlog::level::debug) << line.text << ": the manager's lines stay off the terminal";
  }
  EXPECT_EQ(continues, 1);
  ASSERT_EQ(hookThreads.size(), 1u);
  EXPECT_EQ(hookThreads[0], mainThread);
  EXPECT_THAT(rewarded().loadedUnits, ElementsAre("rewarded-unit", "rewarded-unit")) << "closed reloads";
}

TEST_F(ManagerTest, AfterSeveralVideosOneRewardStillContinuesOnce) {
  // The loop counter hides the fixture's video service of the same name. It doubles as the
  // expected total: one reward per round gives 1, 2, 3 and 4.
  for (int video = 1; video <= 4; ++video) {
    SCOPED_TRACE(video);
    manager().RequestRewardBasedVideo("rewarded-unit");  // extra requests must not subscribe again
    rewarded().finishLoad();
    manager().ShowRewardBasedVideo();
    rewarded().watchToEnd();
    frames(1);
    EXPECT_EQ(continues, video);
  }
  // A single handler is left after all the requests. One more subscription per request would make
  // a single reward count several times.
  EXPECT_EQ(rewarded().onAdRewarded.size(), 1u);
}

TEST_F(ManagerTest, VideoLeftEarlyGrantsNothing) {
  rewarded().finishLoad();
  manager().ShowRewardBasedVideo();
  rewarded().leaveEarly();
  frames(1);
  EXPECT_EQ(continues, 0);
}

TEST_F(ManagerTest, RewardedVideoServiceResultDecidesTheContinue) {
  struct Case {
    sky::ShowResult result;
    std::vector<std::string> lines;
    int continues;
  };
  const std::vector<Case> cases = {
      {sky::ShowResult::Finished, {"Finished", "Watched full Video . Result was :: Finished"}, 1},
      {sky::ShowResult::Skipped, {"Skipped", "No award given. Result was :: Skipped"}, 0},
      {sky::ShowResult::Failed, {"Failed", "No award given. Result was :: Failed"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    continues = 0;
    // Without a ready ad the call would go to the primary network instead, so this is set in every
    // round.
    video->ready = true;
    size_t shows = video->placementShows.size();
    manager().ShowRewardedOrtelADS();
    ASSERT_EQ(video->placementShows.size(), shows + 1);
    EXPECT_EQ(video->placementShows.back(), "rewardedVideo");
    // Taken after the show call, so that only lines caused by the result are compared.
    size_t before = log->texts().size();
    ASSERT_TRUE(video->finish(c.result));
    frames(1);
    EXPECT_EQ(linesSince(before), c.lines);
    // Only a finished video grants the continue; skipped and failed ones are logged and change
    // nothing.
    EXPECT_EQ(continues, c.continues);
  }
  EXPECT_EQ(rewarded().shows, 0) << "the primary network was not asked";
}

TEST_F(ManagerTest, RewardedFallsBackToThePrimaryNetworkWhenNoVideoAdIsReady) {
  rewarded().finishLoad();
  manager().ShowRewardedOrtelADS();
  EXPECT_TRUE(video->placementShows.empty());
  // The same call that prefers the video service shows the primary network's loaded ad when that
  // service has none.
  EXPECT_EQ(rewarded().shows, 1);
}

TEST_F(ManagerTest, VideoServiceInitialisesOnlyOnce) {
  manager().InitOrteladd("other-id");
  EXPECT_EQ(video->initializations, 1);
  // The second call is ignored as a whole: the first game id stays in place.
  EXPECT_EQ(video->gameId, "game-42");
}

TEST_F(ManagerTest, CallbackAfterTheManagerIsDestroyedIsSkipped) {
  rewarded().finishLoad();
  manager().ShowRewardBasedVideo();
  engine->destroy(&manager().gameObject());
  frames(1);
  ASSERT_FALSE(ads::AdsManager::Instance.get());
  size_t before = log->texts().size();
  // The scripted networks belong to the fixture and outlive the manager, so they can still raise
  // events. Neither a log line nor a reward may follow.
  rewarded().watchToEnd();
  interstitial().close();
  frames(2);
  EXPECT_EQ(continues, 0);
  EXPECT_THAT(linesSince(before), IsEmpty());
  EXPECT_EQ(rewarded().onAdRewarded.size(), 0u) << "the handlers left with the manager";
}

TEST_F(ManagerTest, ThirdNetworkHooksChangeNothing) {
  // Each text goes through the event entry point, including one that matches no known event, and
  // none may grant a reward or start a load.
  for (const char* ev : {"REWARDAPPROVEDINFO|5", "LOADEDREWARDED", "LOADREWARDEDFAILED", "HIDDENREWARDED", "x"})
    manager().onAppLovinEventReceived(ev);
  manager().InitAppLovin("key");
  frames(1);
  EXPECT_EQ(continues, 0);
  EXPECT_EQ(rewarded().loadedUnits.size(), 1u);
  EXPECT_EQ(interstitial().loads, 1);
}

}  // namespace
}  // namespace adstest
