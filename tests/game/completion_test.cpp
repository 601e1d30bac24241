// SPDX-License-Identifier: MIT
// The completion sequence, the count-up, milestones, and the continue offer.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

using gametest::GameFixture;

// Plays a level up to the raised win flag, or into the continue offer, then checks labels, panels,
// ads and stored keys. startLevel comes first in a run: it builds the engine and scene and refills
// the controller, bike and checkpoint pointers, which belong to that scene. countUp then raises
// the flag and steps frames until the full reward is on the label. The preference store outlives
// each engine, so a test can seed keys before startLevel and read sums over several runs. Statics
// outlive it too, hence the freshStatics calls between runs.
struct CompletionTest : GameFixture {
  gametest::Controller c;
  gametest::StandInBike bike;
  sky::Transform* checkpointPoint = nullptr;
  game::course::spawn* checkpoint = nullptr;

  void startLevel(int level) {
    menu::mainmenu::lvl = level;
    startGame();
    loadScene([&](sky::Scene& s) {
      c = makeController(s, 50);
      // The bike starts 28 m beyond the respawn point and 4 m above it, so a continue that moves
      // it back is visible in its position.
      bike = makeBike(s, {0, 5, 40});
      auto* cp = s.createObject("Checkpoint")->addComponent<game::course::spawn>();
      sky::GameObject* p = s.createObject("Respawn");
      p->transform().setPosition({0, 1, 12});
      cp->respawnPoint = &p->transform();
      checkpointPoint = &p->transform();
      checkpoint = cp;
      makeAds(s);
    });
    frames(1);
    // Set only after the first frame, so full-screen ads from here on reach the video service and
    // count in defaultShows.
    video->ready = true;
  }
  /// Raises the win flag and runs frames until the count-up has shown `coins`; returns the label per frame.
  std::vector<std::string> countUp(int maxFrames = 200) {
    game::GameController::iswin = true;
    std::vector<std::string> labels;
    // The empty() test comes first because back() on an empty vector is undefined. maxFrames ends
    // the loop when the reward never appears, and the size check in the caller then fails.
    for (int i = 0; i < maxFrames && (labels.empty() || labels.back() != std::to_string(game::levelReward(menu::mainmenu::lvl))); ++i) {
      frames(1);
      labels.push_back(c.reward->text);
    }
    return labels;
  }
};

TEST_F(CompletionTest, Level4CountsUpFivePerFrameAndShowsTheButtonsLater) {
  startLevel(4);
  auto labels = countUp();
  // Level 4 pays 140 at 5 per frame, so 140 / 5 = 28 frames. The first frame already shows 5,
  // hence k + 1 below.
  ASSERT_EQ(labels.size(), 28u);
  for (size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(labels[k], std::to_string(5 * (k + 1)));
  EXPECT_TRUE(c.winPanel->activeSelf());
  EXPECT_FALSE(c.sound->activeSelf());
  EXPECT_EQ(prefs->getInt("totalscore"), 140);
  EXPECT_EQ(game::GameController::total, 140);
  EXPECT_EQ(prefs->getInt("lvls"), 4);
  EXPECT_FALSE(game::GameController::iswin);
  // Together with the 0.2 s step below, this pins the buttons' appearance to between 1.4 and 1.6 s
  // after the last counted frame.
  seconds(1.4f);
  EXPECT_FALSE(c.winButtons->activeSelf());
  seconds(0.2f);
  EXPECT_TRUE(c.winButtons->activeSelf());
}

TEST_F(CompletionTest, EveryLevelPaysItsRewardOnceAtItsPace) {
  for (int level : {1, 10, 30, 50}) {
    prefs->setInt("totalscore", 1000);
    startLevel(level);
    // Read after startLevel, so an ad shown while the level starts does not count against the one
    // expected for the win.
    int before = video->defaultShows;
    auto labels = countUp();
    int reward = game::levelReward(level);
    int pace = game::stepsPerFrame(level);
    // Integer division rounded up, as a last partial step still takes a frame: 140 at 5 gives 144
    // / 5 = 28, while 142 would give 146 / 5 = 29.
    EXPECT_EQ(static_cast<int>(labels.size()), (reward + pace - 1) / pace) << "level " << level;
    EXPECT_EQ(prefs->getInt("totalscore"), 1000 + reward) << "level " << level;
    EXPECT_EQ(video->defaultShows, before + 1) << "one full-screen ad";
    EXPECT_TRUE(primary->banners.at(1)->visible) << "and the rectangle banner";
    game::GameController::iswin = true;  // a second run with the panel open pays nothing
    frames(1);
    EXPECT_EQ(prefs->getInt("totalscore"), 1000 + reward) << "level " << level;
    freshStatics();
  }
}

TEST_F(CompletionTest, Level1MilestonesOnlyTheFirstTime) {
  startLevel(1);
  countUp();
  EXPECT_EQ(prefs->getInt("reward100"), 1);
  EXPECT_EQ(prefs->getInt("one"), 1);
  EXPECT_TRUE(game::GameController::is_check);
  // A value the game would not write itself: if the second win stored the marker again, the 3
  // would turn back into 1.
  prefs->setInt("reward100", 3);
  freshStatics();
  startLevel(1);
  countUp();
  // Both wins pay 50, so the coins repeat although the marker does not.
  EXPECT_EQ(prefs->getInt("totalscore"), 100);
  EXPECT_EQ(prefs->getInt("reward100"), 3);
}

TEST_F(CompletionTest, MilestoneMarkersByLevel) {
  struct Case {
    int level;
    std::vector<const char*> keys;
  };
  const Case cases[] = {{3, {"five"}},  {15, {"six"}}, {16, {"reward200", "two"}}, {20, {"reward150", "four"}},
                        {30, {"seven"}}, {45, {"reward350", "three"}}, {47, {"eight"}}, {12, {}}};
  for (auto& k : cases) {
    // The engine holds a reference to the store, so it has to go before the store is replaced.
    engine.reset();
    prefs = sky::PrefStore::openInMemory();
    startLevel(k.level);
    countUp();
    // Filled in the order of the probe list below, so a case with two keys must name them in that
    // order. Comparing whole lists also catches a marker that should not be there.
    std::vector<std::string> found;
    for (const char* key : {"five", "six", "reward200", "two", "reward150", "four", "seven", "reward350", "three",
                            "eight", "reward100", "one"})
      if (prefs->hasKey(key)) found.push_back(key);
    EXPECT_EQ(found, std::vector<std::string>(k.keys.begin(), k.keys.end())) << "level " << k.level;
    freshStatics();
  }
}

TEST_F(CompletionTest, RewardMarkerAlreadyThereIsKept) {
  // A stored 0 shows that the key's presence, not its value, keeps the marker from being written
  // again.
  prefs->setInt("reward200", 0);
  startLevel(16);
  countUp();
  EXPECT_EQ(prefs->getInt("reward200"), 0);
  EXPECT_EQ(prefs->getInt("two"), 1);
}

TEST_F(CompletionTest, CompletingALowerLevelKeepsTheHighestRecorded) {
  prefs->setInt("lvls", 20);
  startLevel(12);
  countUp();
  EXPECT_EQ(prefs->getInt("lvls"), 20);
  EXPECT_EQ(prefs->getInt("totalscore"), 380);
}

TEST_F(CompletionTest, CloseBegineerHidesTheFourPanels) {
  startLevel(1);
  for (auto* m : c.milestones) m->setActive(true);
  c.gc->close_begineer();
  for (auto* m : c.milestones) EXPECT_FALSE(m->activeSelf()) << m->name;
}

TEST_F(CompletionTest, AFinishedVideoContinuesFromTheCheckpoint) {
  startLevel(6);
  // Called directly instead of riding through it; this makes the checkpoint the place to continue
  // from.
  checkpoint->OnTriggerEnter(bike.collider);
  c.watchVideo->setActive(true);
  // Sounds off and time almost stopped, so that each of them has to be restored by the continue to
  // pass below.
  for (auto* s : bike.engineSounds) s->setEnabled(false);
  engine->time().timeScale = 0.0001f;
  c.gc->reward_video();
  ASSERT_EQ(video->placementShows.size(), 1u);
  EXPECT_TRUE(c.watchVideo->activeSelf()) << "the offer stays open while the video plays";
  video->finish(sky::ShowResult::Finished);
  frames(1);  // the ad manager hands the result over on the main thread
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(c.watchVideo->activeSelf());
  for (auto* s : bike.engineSounds) EXPECT_TRUE(s->enabled());
  EXPECT_EQ(bike.root->transform().position(), checkpointPoint->position());
  EXPECT_EQ(prefs->getInt("totalscore"), 0);
}

TEST_F(CompletionTest, SkippedVideoLeavesTheOfferOpen) {
  startLevel(6);
  c.watchVideo->setActive(true);
  engine->time().timeScale = 0.0001f;
  c.gc->reward_video();
  video->finish(sky::ShowResult::Skipped);
  frames(2);
  EXPECT_TRUE(c.watchVideo->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  EXPECT_FALSE(c.failPanel->activeSelf());
}

TEST_F(CompletionTest, EachWatchedVideoContinuesOnce) {
  startLevel(6);
  for (int round = 1; round <= 3; ++round) {
    c.watchVideo->setActive(true);
    engine->time().timeScale = 0.0001f;
    c.gc->reward_video();
    video->finish(sky::ShowResult::Finished);
    frames(1);
    EXPECT_EQ(engine->time().timeScale, 1.0f) << "round " << round;
    EXPECT_FALSE(c.watchVideo->activeSelf()) << "round " << round;
    // A continue sets the scale to 1, so a repeated one within the next two frames would overwrite
    // this 0.5.
    engine->time().timeScale = 0.5f;
    frames(2);
    EXPECT_EQ(engine->time().timeScale, 0.5f) << "no late second continue, round " << round;
  }
}

TEST_F(CompletionTest, RefusingShowsTheFailurePanelNextFrame) {
  startLevel(6);
  c.watchVideo->setActive(true);
  int before = video->defaultShows;
  c.gc->no_video();
  EXPECT_FALSE(c.watchVideo->activeSelf());
  EXPECT_FALSE(c.ring->getComponent<sky::Animator>()->enabled());
  // no_video only raises the flag; the panel, the ad and the slowed time follow in the next
  // frame's update.
  EXPECT_TRUE(game::GameController::isLevelFail);
  frames(1);
  EXPECT_TRUE(c.failPanel->activeSelf());
  EXPECT_EQ(video->defaultShows, before + 1);
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
}

TEST_F(CompletionTest, TheCountdownHoldsWhileAVideoPlays) {
  startLevel(6);
  auto* ring = c.ring->getComponent<sky::Animator>();
  // The ring is a child of this panel, so its animator counts as active only while the offer is
  // open.
  c.watchVideo->setActive(true);
  EXPECT_TRUE(ring->isActiveAndEnabled());
  c.gc->reward_video();
  EXPECT_FALSE(ring->enabled());
  video->finish(sky::ShowResult::Finished);
  frames(1);
  // Checks enabled() alone, because the finished video has closed the parent panel and
  // isActiveAndEnabled() would be false.
  EXPECT_TRUE(ring->enabled()) << "ready for the next offer";
}

}  // namespace
