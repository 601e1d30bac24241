// SPDX-License-Identifier: MIT
// Scenario rides on the real gameplay scene, level 1, the real bike and physics.
#include <gtest/gtest.h>

#include "bike/BikeCamera.h"
#include "game/StarEffects.h"
#include "game/level_start.h"
#include "game_fixture.h"
#include "platform/math/rotation.h"
#include "platform/ui/ui_events.h"

namespace {

using gametest::GameFixture;

// Turns a limit in seconds into a number of frames for until, so a limit of 0.5 is about 30
// frames.
constexpr float kFrame = 1.0f / 60.0f;

// Shared steps for the rides: load a level, hold the throttle to the finish, or fall off and wait
// for the offer. Objects are looked up again at each use instead of being stored, because a scene
// load replaces them.
struct RideTest : GameFixture {
  void startRide(int level = 1, int bikeIndex = 0) {
    startGame(true);
    // The level and bike are chosen before the load, and the returned 2 is the scene index loaded
    // below.
    EXPECT_EQ(game::prepareLevelStart(*engine, level, bikeIndex), 2);
    std::string err;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(engine->loadSceneNow(2, &err)) << err;
    frames(1);
  }
  sky::GameObject* at(const std::string& path) { return engine->scene().findPath(path); }
  sky::GameObject* bike() { return engine->findWithTag("Player"); }
  game::GameController& gc() { return *game::GameController::ins.get(); }
  /// Runs frames until `done` holds; false after `limit` seconds of frames.
  bool until(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      frames(1);
    }
    // One more check, so a condition met by the very last frame still counts.
    return done();
  }
  void holdThrottleToTheFinish() {
    engine->input().keyDown("Up");
    // The finish shows as the in-race ui going inactive. The key stays down afterwards.
    ASSERT_TRUE(until([&] { return !gc().ui->activeSelf(); }, 60.0f)) << "never reached the finish";
  }
  /// Drops the bike off the side of the deck; true once the continue offer is open.
  bool fallOff() {
    sky::Transform& t = bike()->transform();
    // Only x changes, by 12 units. The bike keeps its height beside the deck, and physics does the
    // falling.
    t.setPosition(t.position() + glm::vec3(12, 0, 0));
    return until([&] { return gc().watch_video->activeSelf(); }, 10.0f);
  }
};

TEST_F(RideTest, HoldingTheThrottleFinishesLevelOne) {
  startRide();
  ASSERT_NE(bike(), nullptr);
  holdThrottleToTheFinish();
  auto* control = bike()->getComponent<bike::BikeControl>();
  EXPECT_FALSE(control->activeControl);
  EXPECT_TRUE(bike()->getComponent<sky::Rigidbody>()->isKinematic);
  glm::vec3 frozen = bike()->transform().position();
  EXPECT_NEAR(frozen.z, 99.0f, 3.0f) << "stopped at the finish line";
  EXPECT_NEAR(frozen.x, 0.0f, 1.5f) << "throttle alone keeps to the deck";
  // This wait and the 0.5 second limit below pin the panel's opening to roughly 2.4 to 2.9 seconds
  // after the finish.
  seconds(2.4f);
  EXPECT_FALSE(at("Canvas/WinPanel")->activeSelf());
  // Exact equality is meant: a kinematic body must not drift at all while the panel is awaited.
  EXPECT_EQ(bike()->transform().position(), frozen);
  ASSERT_TRUE(until([&] { return at("Canvas/WinPanel")->activeSelf(); }, 0.5f));
  EXPECT_EQ(prefs->getInt("totalscore"), 50);
  EXPECT_EQ(prefs->getInt("lvls"), 1);
  EXPECT_EQ(prefs->getInt("reward100"), 1);
  EXPECT_EQ(prefs->getInt("one"), 1);
  EXPECT_TRUE(at("FinishCam/FinishView")->activeSelf());
  // The saved total is already 50 here, while the label still has to count up to it.
  ASSERT_TRUE(until([&] { return at("Canvas/WinPanel/Reward")->getComponent<sky::Text>()->text == "50"; }, 2.0f));
  EXPECT_FALSE(at("Canvas/WinPanel/WinButtons")->activeSelf());
  seconds(1.6f);
  EXPECT_TRUE(at("Canvas/WinPanel/WinButtons")->activeSelf());
  // Read again after the count-up, since a second payment during it would make this 100.
  EXPECT_EQ(prefs->getInt("totalscore"), 50) << "paid exactly once";
}

// Stars pop in one after another as the coins count up (three on an ordinary level), and
// sparkles play around the reward while the panel shows.
TEST_F(RideTest, TheWinPanelPopsItsStarsAndSparkles) {
  startRide();
  holdThrottleToTheFinish();
  ASSERT_TRUE(until([&] { return at("Canvas/WinPanel")->activeSelf(); }, 4.0f));
  auto* stars = at("Canvas/WinPanel/Stars")->getComponent<game::StarSequence>();
  ASSERT_NE(stars, nullptr);
  // until returns on the first frame that shows the panel, before a star has popped.
  EXPECT_EQ(stars->shown(), 0);
  seconds(2.0f);
  EXPECT_EQ(stars->count, 3) << "level 1 earns no medal";
  // Stars 4 and 5 are checked too, and must stay hidden when the count is 3.
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(at("Canvas/WinPanel/Stars/Star" + std::to_string(n))->activeSelf(), n <= 3) << "star " << n;
  auto* show = at("Canvas/WinPanel/Showcase")->getComponent<game::StarShowcase>();
  ASSERT_NE(show, nullptr);
  EXPECT_GT(show->spawned(), 5);
  EXPECT_GE(show->gameObject().children().size(), 2u) << "the glow and live sparkles";
}

// The spawner hands the chase camera to the bike it creates: target, views and crash view.
TEST_F(RideTest, TheSpawnerHandsTheChaseCameraToTheNewBike) {
  startRide();
  auto* cam = engine->findObjectOfType<bike::BikeCamera>();
  ASSERT_NE(cam, nullptr);
  auto* control = bike()->getComponent<bike::BikeControl>();
  EXPECT_EQ(cam->target.get(), &bike()->transform());
  EXPECT_EQ(cam->Switch, 0);
  ASSERT_EQ(cam->cameraSwitchView.size(), control->bikeSetting.cameraSwitchView.size());
  // Two empty lists would pass the size check above and make the index below invalid.
  ASSERT_FALSE(cam->cameraSwitchView.empty());
  EXPECT_EQ(cam->cameraSwitchView[0].get(), control->bikeSetting.cameraSwitchView[0].get());
  // Checked first because two null references would compare equal on the next line.
  EXPECT_NE(cam->BikerMan.get(), nullptr);
  EXPECT_EQ(cam->BikerMan.get(), control->bikeSetting.bikerMan.get());
  EXPECT_TRUE(control->activeControl);
}

TEST_F(RideTest, AWatchedVideoPutsTheBikeBackAtItsCheckpoint) {
  startRide();
  // Set before the fall, so a video is ready when the offer is accepted.
  video->ready = true;
  engine->input().keyDown("Up");
  // A second of riding takes the bike through the start checkpoint, which gives it the spawn_point
  // to return to.
  seconds(1.0f);
  ASSERT_NE(bike()->getComponent<bike::BikeControl>()->spawn_point.get(), nullptr) << "the start checkpoint";
  ASSERT_TRUE(fallOff());
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  EXPECT_FALSE(bike()->getComponent<bike::BikeControl>()->bikeSounds.IdleEngine->enabled());
  ASSERT_TRUE(sky::uiClick(*at("Canvas/WatchVideo/Yes")));
  ASSERT_EQ(video->placementShows.size(), 1u);
  ASSERT_NE(game::course::spawn::ins.get(), nullptr);
  EXPECT_EQ(game::course::spawn::ins->player.get(), bike());
  // Clicking Yes only starts the showing. The bike is put back after this result reports the video
  // as watched to its end.
  video->finish(sky::ShowResult::Finished);
  frames(1);
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(at("Canvas/WatchVideo")->activeSelf());
  EXPECT_TRUE(bike()->getComponent<bike::BikeControl>()->bikeSounds.IdleEngine->enabled());
  glm::vec3 back = bike()->transform().position();
  EXPECT_NEAR(back.x, 0.0f, 0.5f);
  // Height tells a bike on the deck from one still falling beside it, as x alone could not.
  EXPECT_GT(back.y, 29.5f) << "on the deck again";
  holdThrottleToTheFinish();
  ASSERT_TRUE(until([&] { return at("Canvas/WinPanel")->activeSelf(); }, 3.0f));
  // A continued ride pays the same 50 and counts as one level, like an unbroken one.
  EXPECT_EQ(prefs->getInt("totalscore"), 50);
  EXPECT_EQ(prefs->getInt("lvls"), 1);
}

TEST_F(RideTest, RefusingTheOfferFailsTheLevel) {
  startRide();
  ASSERT_TRUE(fallOff());
  ASSERT_TRUE(sky::uiClick(*at("Canvas/WatchVideo/No")));
  frames(1);
  EXPECT_TRUE(at("Canvas/FailPanel")->activeSelf());
  EXPECT_FALSE(at("Canvas/WatchVideo")->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  ASSERT_TRUE(sky::uiClick(*at("Canvas/FailPanel/Restart")));
  frames(2);
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(at("Canvas/FailPanel")->activeSelf());
  // The chosen level outlives the restart, so the same one is ridden again.
  EXPECT_EQ(menu::mainmenu::lvl, 1);
}

TEST_F(RideTest, TheCountdownRunningOutFailsTheLevel) {
  startRide();
  ASSERT_TRUE(fallOff());
  // The offer slows time to 0.0001, so the countdown cannot depend on scaled time. It has to end
  // between about 7.5 and 8.5 seconds after the offer opens.
  seconds(7.5f);
  EXPECT_FALSE(at("Canvas/FailPanel")->activeSelf());
  ASSERT_TRUE(until([&] { return at("Canvas/FailPanel")->activeSelf(); }, 1.0f));
  EXPECT_FALSE(at("Canvas/WatchVideo")->activeSelf());
}

TEST_F(RideTest, PauseKeyAndResumeButton) {
  startRide();
  engine->input().keyDown("Escape");
  frames(1);
  engine->input().keyUp("Escape");
  frames(1);
  EXPECT_TRUE(at("Canvas/PausePanel")->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  // No frame runs between this click and the checks below, so the button has to act at once.
  ASSERT_TRUE(sky::uiClick(*at("Canvas/PausePanel/Resume")));
  EXPECT_FALSE(at("Canvas/PausePanel")->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  ASSERT_TRUE(sky::uiClick(*at("Canvas/Controls/Pause")));
  ASSERT_TRUE(sky::uiClick(*at("Canvas/PausePanel/Home")));
  // Home only requests scene 1. The load is still pending because no frame has run since the
  // click.
  EXPECT_EQ(engine->pendingSceneLoad(), 1);
}

TEST_F(RideTest, EveryLevelStartsAtTheAnchorUprightFacingAlongTheCourse) {
  startGame(true);
  // One engine loads all fifty levels in turn, so state left over from one level would show up in
  // the next.
  for (int level = 1; level <= 50; ++level) {
    game::prepareLevelStart(*engine, level, 0);
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(2, &err)) << err;
    frames(1);
    sky::GameObject* course = gc().blocks.at(0).get();
    ASSERT_NE(course, nullptr) << "level " << level;
    sky::GameObject* layout = course->findChild("Layout");
    ASSERT_NE(layout, nullptr) << "level " << level;
    EXPECT_LT(sky::angle(layout->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.01f) << "level " << level;
    // Every course carries its finish, its fall zone and at least one checkpoint.
    EXPECT_FALSE(course->getComponentsInChildren<game::course::win>().empty()) << "level " << level;
    EXPECT_FALSE(course->getComponentsInChildren<game::course::fail>().empty()) << "level " << level;
    EXPECT_FALSE(course->getComponentsInChildren<game::course::spawn>().empty()) << "level " << level;
    // A dot product above 0.999 allows a tilt of about 2.5 degrees, enough for the bike to settle
    // during the first frame.
    EXPECT_GT(glm::dot(bike()->transform().forward(), glm::vec3(0, 0, 1)), 0.999f) << "level " << level;
    EXPECT_GT(glm::dot(bike()->transform().up(), glm::vec3(0, 1, 0)), 0.999f) << "level " << level;
  }
}

// Level 60 still loads the gameplay scene, but its course slot stays empty. The thirty frames show
// that the scene keeps running without a course.
TEST_F(RideTest, ALevelOutsideOneToFiftyBuildsNothing) {
  startRide(60);
  EXPECT_EQ(gc().blocks.at(0).get(), nullptr);
  frames(30);
  EXPECT_EQ(engine->loadedSceneIndex(), 2);
}

TEST_F(RideTest, OnScreenControlsDriveABikeSetToTouch) {
  startRide();
  auto* control = bike()->getComponent<bike::BikeControl>();
  control->controlMode = bike::ControlMode::touch;
  ASSERT_TRUE(sky::uiPress(*at("Canvas/Controls/Throttle")));
  // The press sets the throttle directly, so no frame is needed before this check.
  EXPECT_EQ(control->accelFwd, 1.0f);
  seconds(2.0f);
  EXPECT_GT(bike()->transform().position().z, 5.0f);
  ASSERT_TRUE(sky::uiRelease(*at("Canvas/Controls/Throttle"), true));
  EXPECT_EQ(control->accelFwd, 0.0f);
  ASSERT_TRUE(sky::uiPress(*at("Canvas/Controls/Left")));
  EXPECT_EQ(control->steerAmount, -1.0f);
  ASSERT_TRUE(sky::uiPress(*at("Canvas/Controls/Nitro")));
  EXPECT_TRUE(control->shift);
}

TEST_F(RideTest, KeysPressTheOnScreenControlsOfATouchBike) {
  startRide();
  auto* control = bike()->getComponent<bike::BikeControl>();
  control->controlMode = bike::ControlMode::touch;
  engine->input().keyDown("Up");
  // Unlike uiPress, a key needs a frame to reach the on-screen button, which then drives the bike
  // as a finger would.
  frames(1);
  EXPECT_TRUE(at("Canvas/Controls/Throttle")->getComponent<sky::Button>()->pressed());
  EXPECT_EQ(control->accelFwd, 1.0f);
  ASSERT_TRUE(until([&] { return !gc().ui->activeSelf(); }, 60.0f)) << "the keyboard rides a touch bike to the finish";
}

TEST_F(RideTest, CourseScriptsStartAlongsideTheAdManagerMovingScenes) {
  startRide();
  auto checkpoints = engine->scene().findObjectsOfType<game::course::spawn>();
  // The count is checked first, since an empty list would pass the loop below without testing
  // anything.
  ASSERT_EQ(checkpoints.size(), 2u);
  for (auto* cp : checkpoints) EXPECT_TRUE(cp->started()) << cp->gameObject().path();
  EXPECT_NE(ads::AdsManager::Instance.get(), nullptr);
}

TEST_F(RideTest, GameClipsAreValidWithTheirEventOperations) {
  startGame(true);
  sky::ClipLibrary clips(content.get(), &types);
  // Comparing with an empty list, not just its size, makes a failure print each problem found.
  EXPECT_EQ(clips.checkAll(), std::vector<std::string>{});
}

}  // namespace
