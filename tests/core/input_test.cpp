// SPDX-License-Identifier: MIT
// The input layer: key ramps of the steering and throttle axes, who holds a key (keyboard,
// pad analogue, on-screen control), the pad's analogue values, and on-screen controls held
// by pointers (several at once).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fixture.h"
#include "platform/core/gamepad.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

using namespace sky;

namespace {

// Holds `key` for `seconds` of 1/60 s frames, then lets go; returns the axis at the release.
float holdFor(Input& in, const std::string& axis, const std::string& key, float seconds) {
  in.keyDown(key);
  for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) in.updateAxes(1.0f / 60);
  float v = in.getAxis(axis);
  in.keyUp(key);
  return v;
}

void frames(Input& in, float seconds) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) in.updateAxes(1.0f / 60);
}

TEST(KeyAxis, TapGivesASmallCorrectionHoldBuildsToFullLockReleaseCentres) {
  struct Case {
    float held;    // s
    float lo, hi;  // Horizontal just before the release
  } cases[] = {
      {1.0f / 60, 0.0f, 0.02f},  // one frame
      {0.1f, 0.05f, 0.12f},      // a quick tap: a small correction
      {0.25f, 0.3f, 0.4f},       // half the ramp time: well short of half lock (finer near centre)
      {0.5f, 0.99f, 1.0f},       // the tuned ramp time: full lock
      {2.0f, 1.0f, 1.0f},        // held on: stays at full lock
  };
  for (const Case& c : cases) {
    Input in;
    float v = holdFor(in, "Horizontal", "Right", c.held);
    EXPECT_GE(v, c.lo) << "held " << c.held << " s";
    EXPECT_LE(v, c.hi) << "held " << c.held << " s";
    // Released, it returns smoothly: part way after a short while, centred after the return time.
    if (c.held >= 0.5f) {
      frames(in, 0.1f);
      EXPECT_GT(in.getAxis("Horizontal"), 0.2f);
      EXPECT_LT(in.getAxis("Horizontal"), 0.9f);
    }
    frames(in, 0.3f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f) << "held " << c.held << " s";
  }
  // The ramp rises monotonically and without steps bigger than a frame's share.
  Input in;
  in.keyDown("Left");
  float last = 0.0f;
  for (int i = 0; i < 40; ++i) {
    in.updateAxes(1.0f / 60);
    float v = in.getAxis("Horizontal");
    EXPECT_LE(v, last);
    EXPECT_LT(last - v, 0.06f);
    last = v;
  }
  // The opposite key snaps through the centre instead of fighting the held lock.
  in.keyUp("Left");
  in.keyDown("Right");
  in.updateAxes(1.0f / 60);
  EXPECT_GT(in.getAxis("Horizontal"), 0.0f);
}

TEST(KeyAxis, ThrottleTapGivesPartThrottleForCruising) {
  Input in;
  EXPECT_NEAR(holdFor(in, "Vertical", "Up", 0.1f), 0.3f, 0.02f);
  frames(in, 0.05f);
  EXPECT_GT(in.getAxis("Vertical"), 0.1f);
  EXPECT_NEAR(holdFor(in, "Vertical", "Down", 0.5f), -1.0f, 1e-6f);
}

TEST(KeySources, ScreenHoldsRampAxesWithoutKeyEdgesPadAnalogueMakesEdgesWithoutRamp) {
  Input in;
  in.keyDown("Right", KeySource::Screen);
  EXPECT_TRUE(in.getKey("Right"));
  EXPECT_FALSE(in.getKeyDown("Right")) << "the UI routed the press already";
  frames(in, 0.5f);
  EXPECT_NEAR(in.getAxis("Horizontal"), 1.0f, 1e-6f);
  in.keyUp("Right", KeySource::Screen);
  EXPECT_FALSE(in.getKeyUp("Right"));
  // Past its key threshold the stick holds Left for menus, which must not ramp the axis to full
  // lock: the stick's own value steers.
  in.keyDown("Left", KeySource::PadAnalog);
  in.setAxisExternal("Horizontal", -0.7f);
  EXPECT_TRUE(in.getKeyDown("Left"));
  frames(in, 1.0f);
  EXPECT_NEAR(in.getAxis("Horizontal"), -0.7f, 1e-6f);
}

TEST(KeySources, KeyboardReleaseKeepsAKeyTheScreenHolds) {
  Input in;
  in.keyDown("Up");
  in.keyDown("Up", KeySource::Screen);
  in.endFrame();
  in.keyUp("Up");
  EXPECT_TRUE(in.getKeyUp("Up")) << "key-bound buttons must see the keyboard let go";
  EXPECT_TRUE(in.getKey("Up"));
  in.keyUp("Up", KeySource::Screen);
  EXPECT_FALSE(in.getKey("Up"));
}

// A key or button looked up once must read as its name does through every change of who holds
// it, including a release of everything, and whether it was taken before or after the press.
TEST(KeyRefs, ReadAsTheirNamesThroughPressReleaseAndReleaseAll) {
  Input in;
  const Input::KeyRef early = in.keyRef("LeftShift");  // before the key was ever pressed
  const Input::ButtonRef jump = in.buttonRef("Jump"), fire = in.buttonRef("Fire1"), none = in.buttonRef("Nope");
  auto same = [&](const char* when) {
    const Input::KeyRef late = in.keyRef("LeftShift");
    EXPECT_EQ(in.getKey(early), in.getKey("LeftShift")) << when;
    EXPECT_EQ(in.getKey(late), in.getKey("LeftShift")) << when;
    EXPECT_EQ(in.getButton(jump), in.getButton("Jump")) << when;
    EXPECT_EQ(in.getButton(fire), in.getButton("Fire1")) << when;
    EXPECT_FALSE(in.getButton(none)) << when;
  };
  struct Change {
    const char* when;
    std::function<void()> apply;
    bool shiftHeld;
  };
  const Change changes[] = {
      {"nothing held", [] {}, false},
      {"shift down", [&] { in.keyDown("LeftShift"); }, true},
      {"space and ctrl down", [&] { in.keyDown("Space"), in.keyDown("LeftCtrl"); }, true},
      {"shift up", [&] { in.keyUp("LeftShift"); }, false},
      {"shift held by a menu only", [&] { in.keyDown("LeftShift", KeySource::Menu); }, false},
      {"shift held by the screen too", [&] { in.keyDown("LeftShift", KeySource::Screen); }, true},
      {"everything released", [&] { in.releaseAll(); }, false},
      {"shift down again", [&] { in.keyDown("LeftShift"); }, true},
      {"mouse button held", [&] { in.mouseButton(0, true); }, true},
  };
  for (const Change& c : changes) {
    c.apply();
    EXPECT_EQ(in.getKey(early), c.shiftHeld) << c.when;
    same(c.when);
  }
  EXPECT_TRUE(in.getButton(fire)) << "the mouse holds Fire1";
}

TEST(Gamepad, StickAndTriggersStayAnalogue) {
  struct Case {
    GamepadAxes pad;
    float horizontal, vertical;
    bool left, right, up, down;  // keys the pad also holds (menus)
  } cases[] = {
      {{0.10f, 0, 0}, 0.0f, 0.0f, false, false, false, false},             // inside the dead zone
      {{0.575f, 0, 0}, 0.5f, 0.0f, false, false, false, false},            // half way past it
      {{0.915f, 0, 0}, 0.9f, 0.0f, false, true, false, false},             // past the key threshold: still 0.9
      {{-1.0f, 0, 0}, -1.0f, 0.0f, true, false, false, false},             // full left
      {{0, 0, 0.3f}, 0.0f, 0.3f, false, false, false, false},              // light throttle
      {{0, 0, 0.8f}, 0.0f, 0.8f, false, false, true, false},               // firm throttle, key held too
      {{0, 0.6f, 0.2f}, 0.0f, -0.4f, false, false, false, true},           // both triggers: brake wins by 0.4
  };
  for (const Case& c : cases) {
    Input in;
    GamepadFeed feed;
    feed.apply(in, c.pad);
    frames(in, 0.5f);  // long enough for any key ramp to have shown
    EXPECT_NEAR(in.getAxis("Horizontal"), c.horizontal, 1e-3f) << "stick " << c.pad.leftX;
    EXPECT_NEAR(in.getAxis("Vertical"), c.vertical, 1e-3f) << "triggers " << c.pad.triggerLeft << "/" << c.pad.triggerRight;
    EXPECT_EQ(in.getKey("Left"), c.left);
    EXPECT_EQ(in.getKey("Right"), c.right);
    EXPECT_EQ(in.getKey("Up"), c.up);
    EXPECT_EQ(in.getKey("Down"), c.down);
    feed.release(in);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(in.getKey("Left") || in.getKey("Right") || in.getKey("Up") || in.getKey("Down"));
  }
}

// Two on-screen controls held by two fingers through the pointer path: each holds its key
// and the axes ramp as with the keyboard; hiding a held control lets go of its key.
TEST(OnScreenControls, FingersHoldKeysThroughThePointerPath) {
  skytest::EngineFixture f;
  Engine& e = f.start();
  GameObject* canvas = e.scene().createObject("Canvas");
  canvas->addComponent<Canvas>();
  auto* full = canvas->addComponent<UiRect>();
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  full->size = {0, 0};
  auto control = [&](const char* name, const char* key, glm::vec2 at) {
    GameObject* g = e.scene().createObject(name, canvas);
    auto* r = g->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->position = at;
    r->size = {100, 100};
    g->addComponent<Button>()->holdsKey = key;
    return g;
  };
  control("Throttle", "Up", {1000, 100});
  GameObject* right = control("Right", "Right", {200, 100});
  Input& in = e.input();
  in.pointer({PointerAction::Down, {1000, 100}, 0});
  in.pointer({PointerAction::Down, {200, 100}, 1});
  f.seconds(0.6f);
  EXPECT_TRUE(in.getKey("Up"));
  EXPECT_NEAR(in.getAxis("Vertical"), 1.0f, 1e-6f);
  EXPECT_NEAR(in.getAxis("Horizontal"), 1.0f, 1e-6f);
  in.pointer({PointerAction::Up, {1000, 100}, 0});
  f.frames(1);
  EXPECT_FALSE(in.getKey("Up"));
  EXPECT_TRUE(in.getKey("Right")) << "the other finger still holds its control";
  right->setActive(false);
  EXPECT_FALSE(in.getKey("Right"));
}

}  // namespace
