// SPDX-License-Identifier: MIT
// The sound switch: only a stored "off" mutes, and the choice outlives the scene.
#include "menu/soundd.h"
#include "menu_fixture.h"

using namespace menutest;

namespace {

// The tests write or read the stored string under audio1, load the menu scene and check that the
// result agrees everywhere it shows: the listener's pause state, the two switch icons and the
// static checkaudio flag. The last test covers the timed step from scene 0 to scene 1.
TEST_F(MenuScene, OnlyExactlyOffMutes) {
  struct Case {
    const char* stored;  // nullptr: no key
    bool muted;
  };
  const Case cases[] = {{nullptr, false}, {"off", true}, {"OFF", false}, {"Off", false},
                        {"", false},      {"0", false},  {"on", false}};
  for (const auto& c : cases) {
    restart();
    // A null row leaves the key unwritten, which keeps it distinct from the row storing an empty
    // string.
    if (c.stored) prefs->setString("audio1", c.stored);
    loadMenu();
    const std::string name = c.stored ? c.stored : "(absent)";
    EXPECT_EQ(engine->audio().listenerPaused(), c.muted) << name;
    EXPECT_EQ(shown("Canvas/Sound/SoundOn"), !c.muted) << name;
    EXPECT_EQ(shown("Canvas/Sound/SoundOff"), c.muted) << name;
    EXPECT_EQ(menu::soundd::checkaudio, c.muted) << name;
  }
}

TEST_F(MenuScene, SwitchingOffSurvivesTheNextSceneLoad) {
  loadMenu();
  ASSERT_TRUE(click("Canvas/Sound/SoundOn"));
  EXPECT_TRUE(engine->audio().listenerPaused());
  EXPECT_EQ(prefs->getString("audio1"), "off");
  // Without this the pause left by the click would satisfy the next check even if loading ignored
  // the stored value.
  engine->audio().setListenerPaused(false);  // as if the game had been restarted
  loadMenu();
  EXPECT_TRUE(engine->audio().listenerPaused());
  EXPECT_TRUE(shown("Canvas/Sound/SoundOff"));
  ASSERT_TRUE(click("Canvas/Sound/SoundOff"));
  EXPECT_FALSE(engine->audio().listenerPaused());
  EXPECT_EQ(prefs->getString("audio1"), "on");
}

TEST_F(MenuScene, SplashOpensTheMenuAfterThreeSeconds) {
  std::string err;
  ASSERT_TRUE(engine->loadSceneNow(0, &err)) << err;
  // 2.9 s must still show scene 0 and 3.1 s scene 1, which brackets the delay to 0.1 s either way.
  seconds(2.9f);
  EXPECT_EQ(engine->loadedSceneIndex(), 0);
  seconds(0.2f);
  EXPECT_EQ(engine->loadedSceneIndex(), 1);
}

}  // namespace
