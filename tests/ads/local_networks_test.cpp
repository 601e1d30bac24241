// SPDX-License-Identifier: MIT
// The local house-ad networks: loads with delay and fill, overlays the player
// sees and closes, countdowns on real time, and the primary network's events
// on its worker thread; then the manager over the local networks end to end.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ads_fixture.h"
#include "platform/ads/house_ad.h"
#include "platform/ads/local_primary_network.h"
#include "platform/ads/local_second_network.h"
#include "platform/ads/local_video_ad_service.h"
#include "platform/ui/widgets.h"

namespace adstest {
namespace {

// Runs the local ad networks for real: loads finish after a delay, overlays open in the engine,
// and the primary network raises its events on a worker thread. LocalTest starts nothing by
// itself; each test calls start, adjusts config if needed and then builds its network. Since the
// worker runs beside the test, waiting goes through pumpUntil, which keeps frames running until a
// condition holds. The video service and the second network are stepped directly with update. One
// test puts the ad manager on top and follows a reward from overlay to finished hook.
constexpr int kMaxFrames = 5000;  // bound on waiting for the worker; far above what a load takes

struct LocalTest : AdsFixture {
  // Loads take no delay and every one is filled, while a video lasts half a second, so stepping
  // 0.6 seconds passes its end. A test that needs other values sets them before it builds the
  // network.
  sky::LocalAdConfig config{.loadDelaySeconds = 0.0f, .fillRate = 1.0f, .videoSeconds = 0.5f, .seed = 7, .content = nullptr};

  /// Runs frames until `done` holds (the worker needs real time); false if it never does.
  template <class F>
  bool pumpUntil(F done) {
    // The condition is tested before each sleep, so one that already holds costs no frame. With at
    // least 1 ms per round, giving up takes 5 seconds or more.
    for (int i = 0; i < kMaxFrames && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frames(1);
    }
    // Asked once more, so a condition met by the very last frame still counts.
    return done();
  }
  sky::HouseAdOverlay* overlay() { return engine->findObjectOfType<sky::HouseAdOverlay>(); }
  void clickClose() {
    auto* o = overlay();
    // A failed ASSERT returns from this helper only; the calling test goes on and fails at its
    // next wait or check.
    ASSERT_TRUE(o);
    sky::GameObject* close = o->gameObject().findChild("Backdrop/Close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(sky::uiClick(*close));
  }
};

TEST_F(LocalTest, InterstitialLoadsOnTheWorkerAndClosesByItsButton) {
  start();
  sky::LocalPrimaryNetwork network(*engine, config);
  auto ad = network.createInterstitial("unit-a");
  // Atomic because the handlers write them on the worker thread while the test reads them here.
  std::atomic<int> loaded{0}, closed{0};
  std::atomic<bool> onWorker{true};
  auto check = [&] { onWorker = onWorker && std::this_thread::get_id() == network.eventThread(); };
  // The comma runs check before the counter goes up. Once the test sees the new count, the thread
  // check for that event has already been stored.
  ad->onAdLoaded.subscribe([&] { check(), ++loaded; });
  ad->onAdClosed.subscribe([&] { check(), ++closed; });
  EXPECT_FALSE(ad->isLoaded());
  ad->loadAd({});
  ASSERT_TRUE(pumpUntil([&] { return loaded == 1; }));
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(ad->isLoaded()) << "a shown ad is used up";
  auto* o = overlay();
  ASSERT_TRUE(o);
  EXPECT_EQ(&o->gameObject().scene(), &engine->persistent()) << "survives scene loads";
  EXPECT_EQ(o->gameObject().getComponent<sky::Canvas>()->sortOrder, sky::kAdSortOrder);
  frames(1);
  clickClose();
  ASSERT_TRUE(pumpUntil([&] { return closed == 1; }));
  EXPECT_TRUE(onWorker);
  frames(1);
  EXPECT_FALSE(overlay()) << "the overlay is gone once closed";
}

TEST_F(LocalTest, NoFillFailsTheLoad) {
  start();
  config.fillRate = 0.0f;
  sky::LocalPrimaryNetwork network(*engine, config);
  auto ad = network.createInterstitial("unit-a");
  std::string message;
  std::atomic<bool> failed{false};
  // The text is written before the atomic flag is set, so the test can read it without a race once
  // it has seen the flag.
  ad->onAdFailedToLoad.subscribe([&](const std::string& m) { message = m, failed = true; });
  ad->loadAd({});
  ASSERT_TRUE(pumpUntil([&] { return failed.load(); }));
  EXPECT_EQ(message, "No fill");
  EXPECT_FALSE(ad->isLoaded());
  ad->show();
  EXPECT_FALSE(overlay()) << "nothing to show";
}

TEST_F(LocalTest, RewardedVideoCountsDownOnRealTimeAndRewardsOnlyWhenWatched) {
  start();
  sky::LocalPrimaryNetwork network(*engine, config);
  auto& video = network.rewardedVideo();
  std::atomic<int> rewards{0}, closes{0}, loads{0};
  video.onAdLoaded.subscribe([&] { ++loads; });
  video.onAdRewarded.subscribe([&](const sky::Reward&) { ++rewards; });
  video.onAdClosed.subscribe([&] { ++closes; });
  // At this scale 0.6 seconds of play advance the game clock by only 0.00006 seconds, so the video
  // can end in time only if its countdown ignores the scale.
  engine->time().timeScale = 0.0001f;  // the continue offer nearly stops the game clock

  video.loadAd({}, "unit-r");
  ASSERT_TRUE(pumpUntil([&] { return loads == 1; }));
  video.show();
  ASSERT_TRUE(overlay());
  frames(1);
  EXPECT_GT(overlay()->remaining(), 0.0f);
  seconds(0.6f);
  ASSERT_TRUE(pumpUntil([&] { return closes == 1; }));
  // Read after the close event has arrived, so the reward must be raised no later than the close.
  EXPECT_EQ(rewards, 1);

  video.loadAd({}, "unit-r");
  ASSERT_TRUE(pumpUntil([&] { return loads == 2; }));
  video.show();
  frames(2);
  clickClose();  // leaves early
  ASSERT_TRUE(pumpUntil([&] { return closes == 2; }));
  // The second video was closed after two frames, long before its half second was over, so the
  // count stays at 1.
  EXPECT_EQ(rewards, 1);
}

TEST_F(LocalTest, HouseVideoClosedAtOnceOrMidwayIsNotWatched) {
  start();
  // With 0 the overlay is closed before any frame has run on it, with 3 partway through the video.
  for (int framesBeforeClose : {0, 3}) {
    SCOPED_TRACE(framesBeforeClose);
    std::vector<bool> ends;
    sky::HouseAdOverlay* o = sky::openHouseAd(*engine, {}, 0.5f, [&](bool watched) { ends.push_back(watched); });
    frames(framesBeforeClose);
    o->close();
    o->close();  // a second press after the end does nothing
    // Exactly one entry: the first close reports an unwatched end, and the second must not report
    // again.
    EXPECT_EQ(ends, std::vector<bool>{false});
    // Lets the closed overlay go before the next round opens its own.
    frames(1);
  }
}

TEST_F(LocalTest, BannerAppearsOnlyWhenLoadedAndShown) {
  start();
  auto network = std::make_shared<sky::LocalPrimaryNetwork>(*engine, config);
  sky::installAds(*engine, {network, nullptr, nullptr});  // pumped once a frame
  auto banner = network->createBanner("unit-b", sky::AdSize::MediumRectangle, sky::AdPosition::BottomLeft);
  std::atomic<bool> loaded{false};
  banner->onAdLoaded.subscribe([&] { loaded = true; });
  // Showing before loading only records the wish. The banner has to appear by itself once the load
  // below completes, with no second show call.
  banner->show();
  frames(1);
  EXPECT_FALSE(engine->find("HouseRectBanner")) << "not loaded yet";
  banner->loadAd({});
  // Waits for both the event and the object, because the event comes from the worker while the
  // banner is built in the engine.
  ASSERT_TRUE(pumpUntil([&] { return loaded.load() && engine->find("HouseRectBanner"); }));
  banner->hide();
  frames(1);
  EXPECT_FALSE(engine->find("HouseRectBanner"));
}

TEST_F(LocalTest, VideoServiceReportsFinishedOrSkipped) {
  start();
  sky::LocalVideoAdService service(*engine, config);
  EXPECT_FALSE(service.isReady());
  service.initialize("game");
  // With no load delay, a step of zero seconds is enough to make the first ad ready.
  service.update(0.0f);
  ASSERT_TRUE(service.isReady());
  struct Case {
    bool closeEarly;
    sky::ShowResult expected;
  };
  for (Case c : {Case{false, sky::ShowResult::Finished}, Case{true, sky::ShowResult::Skipped}}) {
    SCOPED_TRACE(sky::showResultName(c.expected));
    // Showing uses up the ready ad, so each round needs an update to get the next one.
    service.update(0.0f);
    ASSERT_TRUE(service.isReady());
    std::vector<sky::ShowResult> results;
    service.show("rewardedVideo", {[&](sky::ShowResult r) { results.push_back(r); }});
    EXPECT_FALSE(service.isReady());
    frames(2);
    if (c.closeEarly) clickClose();
    else seconds(0.6f);
    // Left alone, the half-second video ends within the 0.6 seconds and reports Finished; closed
    // after two frames, it reports Skipped.
    EXPECT_EQ(results, std::vector<sky::ShowResult>{c.expected});
  }
  std::vector<sky::ShowResult> results;
  // No update has run since the last show, so no ad is ready, and the callback must report the
  // failure before show returns.
  service.show("rewardedVideo", {[&](sky::ShowResult r) { results.push_back(r); }});
  EXPECT_EQ(results, std::vector<sky::ShowResult>{sky::ShowResult::Failed}) << "nothing ready yet";
}

TEST_F(LocalTest, ManagerOverLocalNetworksGrantsTheContinueOnTheMainThread) {
  start();
  // The networks are installed before the menu loads, because the set-up in that menu starts
  // requesting ads from them.
  sky::installAds(*engine, sky::makeLocalAdNetworks(*engine, config));
  loadMenu();
  frames(1);
  auto* rewardedUnit = &ads::AdsManager::Instance->rewardedVideoID;
  EXPECT_EQ(*rewardedUnit, "rewarded-unit");
  // Wait until both the primary rewarded video and the video service are ready.
  auto networks = sky::adNetworks(*engine);
  ASSERT_TRUE(pumpUntil([&] { return networks->primary->rewardedVideo().isLoaded(); }));
  // The ad can count as loaded before the manager has handled the event, so the log line needs a
  // wait of its own.
  ASSERT_TRUE(pumpUntil([&] { return log->texts().size() >= 1; }));
  EXPECT_THAT(log->texts(), ::testing::Contains("HandleRewardBasedVideoLoaded event received."));
  for (int round = 1; round <= 2; ++round) {
    // Nothing here requests the second video. The manager reloads when the first one closes, and
    // round two waits for that load.
    ASSERT_TRUE(pumpUntil([&] { return networks->primary->rewardedVideo().isLoaded(); }));
    ads::AdsManager::Instance->ShowRewardBasedVideo();
    ASSERT_TRUE(overlay());
    seconds(0.6f);
    ASSERT_TRUE(pumpUntil([&] { return continues == round; }));
  }
  for (auto id : hookThreads) EXPECT_EQ(id, mainThread);
  const size_t mainOsThread = spdlog::details::os::thread_id();
  // Events start on the worker, yet every captured line must carry the main thread's id, which
  // shows that the manager handles them there.
  for (auto& line : log->lines()) EXPECT_EQ(line.thread, mainOsThread) << line.text;
  // Level completion with the video service ready shows its ad.
  ASSERT_TRUE(pumpUntil([&] { return networks->video->isReady(); }));
  ads::AdsManager::Instance->Levelcomplete();
  EXPECT_TRUE(overlay());
}

TEST_F(LocalTest, SecondNetworkBannerShowsAtItsPositionAndDisposes) {
  start();
  sky::LocalSecondNetwork network(*engine, config);
  auto banner = network.createBanner("place");
  // A plain int is enough here, since the loaded event is raised inside the update call on the
  // test's own thread.
  int loaded = 0;
  banner->onLoaded.subscribe([&] { ++loaded; });
  banner->load();
  network.update(0.0f);
  EXPECT_EQ(loaded, 1);
  banner->show(sky::AdPosition::Bottom);
  frames(1);
  EXPECT_TRUE(engine->find("HouseBanner"));
  banner->dispose();
  frames(1);
  EXPECT_FALSE(engine->find("HouseBanner"));
}

}  // namespace
}  // namespace adstest

namespace adstest {
namespace {

// Headless runs count load delays in frames, so the same frame brings the same ad every run.
TEST_F(LocalTest, CountedFramesLoadOnTheSameFrameEveryRun) {
  for (int run = 0; run < 3; ++run) {
    start();
    sky::LocalAdConfig counted = config;
    counted.countFrames = true;
    // Each update counts as one frame of a sixtieth of a second, so 0.5 × 60 gives the 30 expected
    // below, however fast the machine runs.
    counted.loadDelaySeconds = 0.5f;  // 30 frames
    sky::LocalPrimaryNetwork network(*engine, counted);
    auto ad = network.createInterstitial("unit-a");
    std::atomic<int> loaded{0};
    std::atomic<bool> onWorker{true};
    ad->onAdLoaded.subscribe([&] { onWorker = onWorker && std::this_thread::get_id() == network.eventThread(), ++loaded; });
    ad->loadAd({});
    int frame = 0;
    // There is no sleep in this loop. The count can be exactly 30 only if update returns after the
    // worker has delivered the event; the limit of 100 ends the loop if it never comes.
    while (loaded == 0 && frame < 100) {
      network.update(1.0f / 60.0f);
      ++frame;
    }
    EXPECT_EQ(frame, 30) << "run " << run;
    EXPECT_TRUE(onWorker) << "events still come from the network's worker";
  }
}

// A full-screen still ad never holds the player: it closes itself after 3 s, and Return or
// Escape close it from its first frame.
TEST_F(LocalTest, StillAdClosesItselfOrAtOnceByKey) {
  struct Case {
    const char* key;  // nullptr: left alone
    int framesOpen;   // frames after which it is gone
  };
  for (const Case c : {Case{nullptr, 180}, Case{"Return", 2}, Case{"Escape", 2}}) {
    start();
    int ended = 0;
    // A video length of zero makes this a still ad, and the last argument closes it after 3
    // seconds, which is 180 frames at 60 per second.
    sky::openHouseAd(*engine, {}, 0.0f, [&](bool) { ++ended; }, 3.0f);
    frames(1);
    ASSERT_TRUE(overlay());
    if (c.key) {
      engine->input().keyDown(c.key);
      frames(1);
      engine->input().keyUp(c.key);
      frames(1);
    } else {
      // One frame has already run, so 178 more make 179 and the ad is still up. The single frame
      // after the check is number 180 and ends it.
      frames(c.framesOpen - 2);
      EXPECT_TRUE(overlay()) << "still up just before 3 s";
      frames(1);
    }
    // The end is reported once, whichever way the ad was closed; the overlay object itself is gone
    // a frame later.
    EXPECT_EQ(ended, 1) << (c.key ? c.key : "left alone");
    frames(1);
    EXPECT_FALSE(overlay()) << (c.key ? c.key : "left alone");
  }
}

}  // namespace
}  // namespace adstest
