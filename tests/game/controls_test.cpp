// SPDX-License-Identifier: MIT
// The shipped gameplay scene driven as a player drives it: a finger on the on-screen
// throttle, the HUD's recovery offer for a bike that cannot go on, and the keyboard
// autopilot's timing, human error and summary.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bike/BikeCamera.h"
#include "game/AttractRide.h"
#include "game/RecoveryOffer.h"
#include "game/autopilot.h"
#include "game/autopilot_run.h"
#include "game/level_start.h"
#include "game_fixture.h"
#include "platform/core/camera.h"
#include "platform/core/gamepad.h"
#include "platform/math/rotation.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_rect.h"

namespace {

using gametest::GameFixture;

constexpr float kFrame = 1.0f / 60.0f;

struct ControlsTest : GameFixture {
  void startRide(int level = 1, int bikeIndex = 0) {
    startGame(true);
    EXPECT_EQ(game::prepareLevelStart(*engine, level, bikeIndex), 2);
    std::string err;
    ASSERT_TRUE(engine->loadSceneNow(2, &err)) << err;
    frames(1);
    ASSERT_NE(control(), nullptr);
  }
  sky::GameObject* at(const std::string& path) { return engine->scene().findPath(path); }
  bike::BikeControl* control() { return bike::BikeControl::ins.get(); }
  bool until(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  /// A finger down (or up) on the middle of the control at `path`, as the window would send it.
  void touch(const std::string& path, sky::PointerAction action, int finger = 0) {
    sky::GameObject* g = at(path);
    ASSERT_NE(g, nullptr) << path;
    glm::vec2 screen = engine->input().screenSize();
    sky::ScreenRect r = g->getComponent<sky::UiRect>()->screenRect(screen);
    glm::vec2 middle = (r.min + r.max) * 0.5f;
    ASSERT_EQ(sky::uiHitTest(*engine, middle), g) << path << " is covered";
    engine->input().pointer({action, middle, finger});
  }
};

TEST_F(ControlsTest, FingerOnTheOnScreenThrottleFinishesLevelOne) {
  startRide();
  touch("Canvas/Controls/Throttle", sky::PointerAction::Down);
  ASSERT_TRUE(until([&] { return control()->accel > 0.5f; }, 1.0f)) << "the throttle does not reach the bike";
  ASSERT_TRUE(until([&] { return game::GameController::iswin; }, 40.0f))
      << "stopped at z " << control()->transform().position().z;
  EXPECT_TRUE(at("Canvas/WinPanel")->activeSelf() || game::GameController::iswin);
  // The finish hid the controls: the held control let go of its key.
  EXPECT_FALSE(engine->input().getKey("Up"));
}

TEST_F(ControlsTest, OnScreenArrowSteersWithTheKeyboardsRamp) {
  startRide();
  touch("Canvas/Controls/Right", sky::PointerAction::Down);
  frames(7);  // the press lands on the first frame, then 0.1 s of ramp
  const float tap = engine->input().getAxis("Horizontal");
  EXPECT_GT(tap, 0.0f);
  EXPECT_LT(tap, 0.15f) << "a short touch is a small correction";
  seconds(0.5f);
  EXPECT_NEAR(engine->input().getAxis("Horizontal"), 1.0f, 1e-5f);
  EXPECT_NEAR(control()->steer, 1.0f, 1e-5f);
  touch("Canvas/Controls/Right", sky::PointerAction::Up);
  seconds(0.4f);
  EXPECT_EQ(engine->input().getAxis("Horizontal"), 0.0f);
}

// Past its key threshold the stick also presses the on-screen arrow (its keyboard key); the
// bike must still steer by the stick's own value, and the keyboard still ramps on top.
TEST_F(ControlsTest, GamepadStaysAnalogueInTheShippedScene) {
  startRide();
  sky::GamepadFeed pad;
  for (float stick : {0.4f, 0.915f, -0.745f}) {
    pad.apply(engine->input(), {stick, 0.0f, 0.5f});
    seconds(0.5f);
    const float want = std::copysign((std::abs(stick) - pad.stickDeadZone) / (1.0f - pad.stickDeadZone), stick);
    EXPECT_NEAR(engine->input().getAxis("Horizontal"), want, 1e-4f) << "stick " << stick;
    EXPECT_NEAR(control()->steer, want, 1e-4f) << "stick " << stick;
    EXPECT_NEAR(control()->accel, 0.5f, 1e-4f) << "half trigger, half throttle";
  }
  pad.release(engine->input());
  frames(1);
  EXPECT_EQ(engine->input().getAxis("Horizontal"), 0.0f);
}

// A bike that cannot go on gets the HUD's offer; the button (pressed by a finger) puts it back
// on its wheels where it lies, or at its checkpoint when it is upright but wedged.
TEST_F(ControlsTest, RecoveryOfferAppearsForAStuckBikeAndGetsItGoing) {
  struct Case {
    const char* name;
    std::function<void(ControlsTest&)> strand;  // leaves the bike unable to ride on
    float offerWithin;                          // s
    bool heldByTheTest;                         // the test lets go of the body after the press
    bool byKey;                                 // pressed with its key instead of a finger
  } cases[] = {
      // Standing on its tail against something (held there): not upright.
      {"not upright",
       [](ControlsTest& t) {
         sky::Transform& b = t.control()->transform();
         t.control()->myRigidbody->setKinematic(true);
         b.setRotation(sky::euler(-80, b.eulerAngles().y, 0));
         t.control()->myRigidbody->moveRotation(b.rotation());
       },
       1.5f, true, false},
      {"wedged with the throttle held",
       [](ControlsTest& t) {
         t.engine->input().keyDown("Up");
         t.control()->myRigidbody->setKinematic(true);
       },
       3.5f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startRide();
    seconds(1.0f);
    EXPECT_FALSE(at("Canvas/HUD/Recover")->activeSelf()) << "no offer for a bike that rides";
    glm::vec3 before = control()->transform().position();
    c.strand(*this);
    ASSERT_TRUE(until([&] { return at("Canvas/HUD/Recover")->activeSelf(); }, c.offerWithin))
        << "up " << control()->transform().up().y << " speed " << control()->speed;
    if (c.byKey) {
      engine->input().keyDown("G");
      frames(1);
      engine->input().keyUp("G");
    } else {
      touch("Canvas/HUD/Recover", sky::PointerAction::Down);
      frames(1);
      touch("Canvas/HUD/Recover", sky::PointerAction::Up);
    }
    frames(1);
    EXPECT_FALSE(at("Canvas/HUD/Recover")->activeSelf());
    if (c.heldByTheTest) control()->myRigidbody->setKinematic(false);
    engine->input().keyDown("Up");
    seconds(3.0f);
    EXPECT_GT(control()->transform().up().y, 0.9f) << "upright again";
    EXPECT_GT(control()->speed, 4.0f) << "riding again";
    EXPECT_GT(glm::length(control()->transform().position() - before), 1.0f);
    engine->input().keyUp("Up");
  }
}

// The autopilot's keys change a reaction time after each decision, on the decision grid; with
// human error a seed repeats its run exactly and another seed rides differently.
TEST_F(ControlsTest, AutopilotActsAfterItsReactionTimeAndItsErrorsRepeatForASeed) {
  struct Timeline {
    std::vector<std::pair<int, game::RiderKeys>> changes;  // frame, keys from then on
  };
  auto ride = [&](float noise, unsigned seed) {
    startRide();
    game::Autopilot pilot({.noise = noise, .seed = seed});
    pilot.readCourse(*game::GameController::ins->blocks[0]);
    Timeline t;
    game::RiderKeys held;
    for (int f = 0; f < 8 * 60; ++f) {
      const game::RiderKeys& k = pilot.update(*control(), engine->time().deltaTime > 0 ? kFrame : 0.0f);
      if (t.changes.empty() || !(t.changes.back().second == k)) t.changes.push_back({f, k});
      game::Autopilot::feed(engine->input(), k, held);
      frames(1);
    }
    return t;
  };
  Timeline exact = ride(0.0f, 1);
  ASSERT_GE(exact.changes.size(), 2u);
  EXPECT_FALSE(exact.changes[0].second.throttle) << "nothing is pressed before the first reaction";
  EXPECT_EQ(exact.changes[1].first, 9) << "the first decision (t 0) lands 0.15 s later";
  for (size_t i = 1; i < exact.changes.size(); ++i) {
    int f = exact.changes[i].first;  // frame 9 + 6k: 0.15 s after a decision every 0.1 s
    EXPECT_EQ((f - 9) % 6, 0) << "key change at frame " << f;
  }
  Timeline a = ride(0.8f, 7), b = ride(0.8f, 7), c = ride(0.8f, 8);
  ASSERT_EQ(a.changes.size(), b.changes.size());
  for (size_t i = 0; i < a.changes.size(); ++i) {
    EXPECT_EQ(a.changes[i].first, b.changes[i].first);
    EXPECT_TRUE(a.changes[i].second == b.changes[i].second);
  }
  auto differs = [](const Timeline& x, const Timeline& y) {
    if (x.changes.size() != y.changes.size()) return true;
    for (size_t i = 0; i < x.changes.size(); ++i)
      if (x.changes[i].first != y.changes[i].first || !(x.changes[i].second == y.changes[i].second)) return true;
    return false;
  };
  EXPECT_TRUE(differs(a, c)) << "another seed, other mistakes";
  EXPECT_TRUE(differs(a, exact)) << "human error changes the ride";
}

TEST(AutopilotReport, SummaryLine) {
  game::AutopilotReport r{.level = 3, .bike = 6, .finished = true, .time = 43.37f, .falls = 2, .air = 5.944f,
                          .maxAir = 1.436f, .loops = 1};
  EXPECT_EQ(r.line(), "autopilot: level 3 bike 6 finished yes time 43.4 s falls 2 air 5.94 s max-air 1.44 s loops 1");
  r.finished = false;
  EXPECT_NE(r.line().find("finished no time"), std::string::npos);
}

}  // namespace

namespace {

// The menu's backdrop rides its course with the player's best ready bike, draws through its
// own camera only while its panel is up, and leaves the store exactly as it found it.
TEST_F(ControlsTest, MenuBackdropRidesItsCourseAndWritesNothing) {
  startGame(true);
  prefs->setInt("c1", 1);
  prefs->setInt("c3", 1);
  prefs->save();
  const auto before = prefs->all();
  game::AttractRide* ride = nullptr;
  sky::GameObject *panel = nullptr, *view = nullptr, *bikeAt = nullptr, *sun = nullptr;
  loadScene(
      [&](sky::Scene& s) {
        std::string err;
        auto tmpl = [&](const std::string& name) { return content->templateRoot(name, err); };
        panel = s.createObject("MainPanel");
        view = s.createObject("View");
        view->addComponent<sky::Camera>();
        sky::GameObject* courseAt = s.createObject("CourseAnchor");
        courseAt->transform().setPosition({0, 30, -2000});
        bikeAt = s.createObject("BikeAnchor");
        bikeAt->transform().setPosition({0, 30.35f, -2000});
        ride = s.createObject("AttractRide")->addComponent<game::AttractRide>();
        ride->course.reset(tmpl("courses/level01"));
        for (int n = 1; n <= 7; ++n) ride->bikes.emplace_back(tmpl("bikes/bike" + std::to_string(n)));
        ride->courseAnchor.reset(courseAt);
        ride->bikeAnchor.reset(bikeAt);
        ride->view.reset(view);
        ride->panel.reset(panel);
        sun = s.createObject("Sun");
        ride->sun.reset(sun);
        ASSERT_EQ(err, "");
      },
      1);
  frames(1);
  bike::BikeControl* rider = bike::BikeControl::ins.get();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(rider->gameObject().name.rfind("Bike3", 0), 0u) << rider->gameObject().name << ": the best ready bike";
  seconds(4.0f);
  EXPECT_GT(rider->transform().position().z - bikeAt->transform().position().z, 20.0f) << "the autopilot rides";
  EXPECT_TRUE(view->getComponent<sky::Camera>()->enabled());
  panel->setActive(false);
  frames(1);
  EXPECT_FALSE(view->getComponent<sky::Camera>()->enabled()) << "other panels keep the menu's own camera";
  EXPECT_FALSE(sun->activeSelf()) << "and the menu's own lighting";
  prefs->flush();
  EXPECT_EQ(prefs->all(), before);
}

}  // namespace
