// SPDX-License-Identifier: MIT
// The level controller: building the course, the clock, the in-race buttons, the failure panel.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/math/rotation.h"

namespace {

using gametest::Controller;
using gametest::GameFixture;

// Starts a level in a code-built scene and checks what the controller does with it: the course it
// places, the clock, the banners and the panels behind its buttons. startLevel sets the level and
// clock statics before the scene loads, since the controller reads them as it starts, then runs
// one frame. Tests then call the button methods directly or raise a static flag and step a frame.
// Ads are judged by the scripted services' counters, and scene changes by the load left pending on
// the engine.
struct ControllerTest : GameFixture {
  Controller c;
  gametest::StandInBike bike;
  void startLevel(int level, float clockStart = 0.0f, int courses = 50) {
    menu::mainmenu::lvl = level;
    menu::mainmenu::currentTime = clockStart;
    startGame();
    loadScene([&](sky::Scene& s) {
      c = makeController(s, courses);
      bike = makeBike(s);
      makeAds(s);
    });
    frames(1);
    video->ready = true;  // full-screen ads then go to the video service, which counts them
  }
  // Null when the list is empty and also when its first slot holds nothing, which is the case for
  // a level outside the list.
  sky::GameObject* built() { return c.gc->blocks.empty() ? nullptr : c.gc->blocks[0].get(); }
  sky::ScriptedBanner& topBanner() { return *primary->banners.at(0); }
  sky::ScriptedBanner& rectBanner() { return *primary->banners.at(1); }
  /// Full-screen ads shown so far.
  int fullScreenAds() { return video->defaultShows; }
};

// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// it is the cosine of half the angle between them, so the tolerance of 1e-5 accepts about half a
// degree.
bool sameTurn(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

TEST_F(ControllerTest, BuildsTheLevelsCourseAtTheAnchorTurnedByTheTable) {
  struct Case {
    int level;
    glm::vec3 euler;
  };
  const Case cases[] = {{1, {0, 180, 0}}, {16, {90, 90, 0}}, {17, {0, 0, 0}}, {7, {0, -90, 0}}};
  for (auto& k : cases) {
    startLevel(k.level);
    sky::GameObject* course = built();
    ASSERT_NE(course, nullptr) << "level " << k.level;
    // rfind from position 0 can match only at the start of the name, so a suffix on the placed
    // copy is accepted.
    EXPECT_EQ(course->name.rfind("Course" + std::to_string(k.level), 0), 0u) << course->name;
    EXPECT_EQ(course->transform().position(), c.po->transform().position());
    EXPECT_TRUE(sameTurn(course->transform().rotation(), sky::euler(k.euler))) << "level " << k.level;
    EXPECT_EQ(c.gc->blocks.size(), 50u);
    EXPECT_EQ(c.levelNo->text, "LEVEL : " + std::to_string(k.level));
    freshStatics();
  }
}

// The opposite order would be noticed: yaw first sends +z to +x, pitch about x leaves it there,
// and the piece would end at x 5 instead of y -5.
TEST_F(ControllerTest, Level16IsTurnedAboutXThenY) {
  startLevel(16);
  // The piece 5 m ahead in the template: pitch 90 sends +z to -y, then yaw 90 leaves -y alone.
  glm::vec3 piece = built()->findChild("Piece")->transform().position() - c.po->transform().position();
  EXPECT_NEAR(piece.x, 0.0f, 1e-4);
  EXPECT_NEAR(piece.y, -5.0f, 1e-4);
  EXPECT_NEAR(piece.z, 0.0f, 1e-4);
}

TEST_F(ControllerTest, ALevelOutsideTheListBuildsNothing) {
  // With 50 templates the valid levels are 1 to 50, so these are the values just past either end
  // and a negative one.
  for (int level : {0, 51, -3}) {
    startLevel(level);
    EXPECT_EQ(built(), nullptr) << "level " << level;
    EXPECT_EQ(game::GameController::ins.get(), c.gc);
    frames(3);  // the scene keeps running
    freshStatics();
  }
  // Level 2 is a valid number, but there are no templates to build from.
  startLevel(2, 0.0f, 0);
  EXPECT_TRUE(c.gc->blocks.empty());
}

TEST_F(ControllerTest, StartResetsTheLevelStatics) {
  game::GameController::iswin = true;
  game::GameController::isLevelFail = true;
  game::GameController::total = 99;
  startLevel(3);
  EXPECT_FALSE(game::GameController::iswin);
  // A failure flag left standing would have opened this panel in the frame startLevel runs.
  EXPECT_FALSE(c.failPanel->activeSelf());
  EXPECT_EQ(game::GameController::total, 0);
  EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(ControllerTest, ClockStandsStillFromZero) {
  startLevel(1, 0.0f);
  seconds(3.0f);
  EXPECT_EQ(c.clock->text, "00:00");
}

TEST_F(ControllerTest, ClockCountsUpFromItsStartValue) {
  // The half second keeps the text away from a change of second: 75.5 s is cut to 01:15, and 5 s
  // later about 80.5 s is cut to 01:20, whatever the extra frame adds.
  startLevel(1, 75.5f);
  EXPECT_EQ(c.clock->text, "01:15");
  seconds(5.0f);
  EXPECT_EQ(c.clock->text, "01:20");
}

TEST_F(ControllerTest, TopBannerIsHiddenUnlessAdsWereRemoved) {
  startLevel(1);
  EXPECT_FALSE(topBanner().visible);
  // Shown again before each load, so a hidden banner can only be the controller's doing. The
  // engine stays the same and only the scene is replaced. A stored 0 acts like the missing key
  // tested above.
  for (int removed : {1, 0}) {
    topBanner().show();
    prefs->setInt("Removeads", removed);
    loadScene([&](sky::Scene& s) { c = makeController(s); });
    frames(1);
    EXPECT_EQ(topBanner().visible, removed != 0) << "Removeads " << removed;
  }
}

TEST_F(ControllerTest, PauseAndResume) {
  startLevel(5);
  int adsBefore = fullScreenAds();
  c.gc->pause();
  EXPECT_TRUE(c.pausePanel->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  EXPECT_TRUE(rectBanner().visible);
  EXPECT_EQ(fullScreenAds(), adsBefore + 1);
  for (auto* s : bike.engineSounds) EXPECT_FALSE(s->enabled());
  c.gc->resume();
  EXPECT_FALSE(c.pausePanel->activeSelf());
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_FALSE(rectBanner().visible);
  for (auto* s : bike.engineSounds) EXPECT_TRUE(s->enabled());
}

TEST_F(ControllerTest, FailureFlagShowsTheFailurePanelOnceWithOneAd) {
  startLevel(5);
  // Opened beforehand so that the failure has an open panel to close.
  c.pausePanel->setActive(true);
  int adsBefore = fullScreenAds();
  game::GameController::isLevelFail = true;
  frames(1);
  EXPECT_TRUE(c.failPanel->activeSelf());
  EXPECT_FALSE(c.pausePanel->activeSelf());
  EXPECT_FALSE(c.winPanel->activeSelf());
  EXPECT_FALSE(game::GameController::isLevelFail);
  EXPECT_EQ(engine->time().timeScale, 0.0001f);
  EXPECT_EQ(fullScreenAds(), adsBefore + 1);
  EXPECT_TRUE(rectBanner().visible);
  // With the panel already open the flag is still taken down, but no further ad is shown.
  game::GameController::isLevelFail = true;
  frames(1);
  EXPECT_TRUE(c.failPanel->activeSelf());
  EXPECT_EQ(fullScreenAds(), adsBefore + 1) << "an open failure panel shows no second ad";
  EXPECT_FALSE(game::GameController::isLevelFail);
}

TEST_F(ControllerTest, RestartAndHomeReloadScenes) {
  startLevel(12);
  c.gc->restart();
  // No frame runs after the call, so the load stays pending and can be read here; the request from
  // home() then takes its place.
  EXPECT_EQ(engine->pendingSceneLoad(), 2);
  EXPECT_EQ(menu::mainmenu::lvl, 12);
  c.gc->home();
  EXPECT_EQ(engine->pendingSceneLoad(), 1);
  EXPECT_FALSE(rectBanner().visible);
}

TEST_F(ControllerTest, NextRecordsTheLevelAndStartsTheFollowingOne) {
  startLevel(49);
  c.gc->next();
  EXPECT_TRUE(c.loading->activeSelf());
  EXPECT_EQ(prefs->getInt("lvls"), 49);
  EXPECT_EQ(menu::mainmenu::lvl, 50);
  EXPECT_EQ(engine->pendingSceneLoad(), 2);
}

TEST_F(ControllerTest, NextOnTheLastLevelGoesHome) {
  startLevel(50);
  c.gc->next();
  EXPECT_EQ(engine->pendingSceneLoad(), 1);
  EXPECT_EQ(menu::mainmenu::lvl, 50);
  // On the last level next() leaves the store alone, unlike level 49 above, where it records the
  // level.
  EXPECT_FALSE(prefs->hasKey("lvls"));
  EXPECT_FALSE(c.loading->activeSelf());
}

TEST_F(ControllerTest, ControlStyleButtonsSwapWhichOneCanBePressed) {
  startLevel(1);
  c.gc->steering_();
  EXPECT_TRUE(c.wheelGlow->interactable);
  EXPECT_FALSE(c.btnGlow->interactable);
  c.gc->wheel_();
  EXPECT_FALSE(c.wheelGlow->interactable);
  EXPECT_TRUE(c.btnGlow->interactable);
}

TEST_F(ControllerTest, DelyFindsTheSoundsObject) {
  startLevel(1);
  c.gc->dely();
  // A search that finds nothing leaves the reference null, and a later call can still fill it.
  EXPECT_EQ(c.gc->sounds.get(), nullptr);
  engine->scene().createObject("Sounds");
  c.gc->dely();
  ASSERT_NE(c.gc->sounds.get(), nullptr);
  EXPECT_EQ(c.gc->sounds->name, "Sounds");
}

}  // namespace
