// SPDX-License-Identifier: MIT
// The main menu on the real menu scene: first run, level unlocking, pages,
// panels and the back key, the quit panel's ads, level selection, the links.
#include <functional>
#include <set>

#include "menu/OptionsPanel.h"
#include "menu_fixture.h"
#include "platform/core/audio_backend.h"
#include "platform/core/audio_source.h"
#include "platform/core/input.h"
#include "platform/core/options.h"
#include "platform/ui/focus.h"

using namespace menutest;

namespace {

TEST_F(MenuScene, FirstRunPaysFourHundredOnceAndUnlocksNothing) {
  loadMenu();
  EXPECT_EQ(pref("totalscore"), 400);
  EXPECT_EQ(pref("firstTime"), 1);
  EXPECT_TRUE(interactable(levelButton(1)));
  for (int n = 2; n <= 50; ++n) EXPECT_FALSE(interactable(levelButton(n))) << "level " << n;
  EXPECT_EQ(menu().lvls.size(), 49u);

  loadMenu();  // the menu again: no second gift
  EXPECT_EQ(pref("totalscore"), 400);
}

TEST_F(MenuScene, BackKeyDoesNothingUntilALevelWasStarted) {
  loadMenu();
  keyTap("Escape");
  frames(2);
  EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
  prefs->setInt("ischeck", 1);
  keyTap("Escape");
  frames(1);
  EXPECT_TRUE(shown(kQuit));
}

TEST_F(MenuScene, LevelsMenuOpensLevelSelectionOnce) {
  prefs->setInt("levelsmenu", 1);
  loadMenu();
  EXPECT_EQ(panels(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(pref("levelsmenu"), 0);
  loadMenu();
  EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
}

// Position k of the list opens once "lvls" >= k + 1 and starts level k + 2, up
// to the last position: finishing level 49 opens level 50.
TEST_F(MenuScene, CompletedLevelsOpenTheNextButtonIncludingLevelFifty) {
  for (int completed : {1, 48, 49}) {
    prefs->setInt("lvls", completed);
    loadMenu();
    for (int n = 1; n <= 50; ++n) {
      const bool open = n <= completed + 1;
      EXPECT_EQ(interactable(levelButton(n)), open) << "lvls " << completed << ", level " << n;
      auto* label = at(levelButton(n) + "/Number")->getComponent<sky::Text>();
      EXPECT_EQ(label->enabled(), open) << "lvls " << completed << ", level " << n;
    }
  }
}

// Every button sets a running clock and chooses its own level.
TEST_F(MenuScene, EachButtonStartsItsOwnLevel) {
  loadMenu();
  for (int n = 1; n <= 50; ++n) {
    auto* button = at(levelButton(n))->getComponent<sky::Button>();
    float time = 0.0f;
    int level = 0;
    for (const auto& b : button->onClick) {
      if (b.op == "levelTime") time = std::get<float>(b.arg);
      if (b.op == "lvlSelection") level = std::get<int>(b.arg);
    }
    EXPECT_GT(time, 0.0f) << n;
    EXPECT_EQ(level, n);
    if (n >= 2) {
      EXPECT_EQ(menu().lvls[static_cast<size_t>(n - 2)].get(), at(levelButton(n))) << n;
    }
  }
  prefs->setInt("lvls", 49);
  loadMenu();
  menu().next();
  menu().pre();
  click("Canvas/MainPanel/Play");
  for (int p = 0; p < 4; ++p) menu().next();
  ASSERT_TRUE(click(levelButton(50)));
  EXPECT_EQ(menu::mainmenu::lvl, 50);
  EXPECT_GT(menu::mainmenu::currentTime, 0.0f);
}

TEST_F(MenuScene, PagesWrapBothWays) {
  loadMenu();
  const int pages = static_cast<int>(menu().lvls_panals.size());
  ASSERT_EQ(pages, 5);
  auto page = [&](int p) { return shown("Canvas/LevelPanel/Pages/Page" + std::to_string(p)); };
  auto dot = [&](int p) { return shown("Canvas/LevelPanel/Dots/Dot" + std::to_string(p) + "/On"); };
  click("Canvas/MainPanel/Play");
  menu().pre();  // from the first page to the last
  EXPECT_EQ(menu().selectedGunNo, 4);
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(page(p), p == 5) << p;
    EXPECT_EQ(dot(p), p == 5) << p;
  }
  click("Canvas/LevelPanel/Next");  // and on past the last back to the first
  EXPECT_EQ(menu().selectedGunNo, 0);
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(page(p), p == 1) << p;
    EXPECT_EQ(dot(p), p == 1) << p;
  }
}

TEST_F(MenuScene, BackKeyOnEachPanel) {
  prefs->setInt("ischeck", 1);
  struct Case {
    const char* name;
    std::vector<bool> start;
    std::vector<bool> sameFrame;  // right after the frame the key went down
    std::vector<bool> nextFrame;
  };
  const Case cases[] = {
      {"main", {true, false, false, false}, {true, false, false, false}, {false, false, true, false}},
      {"quit", {false, false, true, false}, {true, false, false, false}, {true, false, false, false}},
      {"levels", {false, true, false, false}, {true, false, false, false}, {true, false, false, false}},
      {"garage", {false, false, false, true}, {false, false, false, true}, {false, true, false, false}},
  };
  for (const auto& c : cases) {
    loadMenu();
    for (size_t k = 0; k < 4; ++k) menu().main_[k]->setActive(c.start[k]);
    keyTap("Escape");
    EXPECT_EQ(panels(), c.sameFrame) << c.name;
    frames(1);
    EXPECT_EQ(panels(), c.nextFrame) << c.name;
  }
}

TEST_F(MenuScene, QuitShowsTheRectangleBannerAndAFullScreenAdUnlessAdsAreRemoved) {
  for (int removeads : {0, 1}) {
    prefs->setInt("Removeads", removeads);
    loadMenu();
    ASSERT_EQ(primary->banners.size(), 2u);
    auto& rect = *primary->banners[1];
    auto& interstitial = *primary->interstitials[0];
    const int loadsBefore = interstitial.loads;
    click("Canvas/MainPanel/Quit");
    frames(1);
    EXPECT_EQ(panels(), (std::vector<bool>{false, false, true, false})) << removeads;
    EXPECT_EQ(rect.visible, removeads == 0) << removeads;
    // No video ad is ready and no interstitial loaded: the full-screen ad asks for one.
    EXPECT_EQ(interstitial.loads - loadsBefore, removeads == 0 ? 1 : 0) << removeads;
    click("Canvas/QuitPanel/Dialog/Box/No");
    EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
    click("Canvas/MainPanel/Quit");
    click("Canvas/QuitPanel/Dialog/Box/Yes");
    EXPECT_TRUE(engine->quitRequested());
    restart();
  }
}

TEST_F(MenuScene, BackToMainHidesTheRectangleBanner) {
  loadMenu();
  click("Canvas/MainPanel/Quit");
  ASSERT_TRUE(primary->banners[1]->visible);
  menu().back();
  EXPECT_FALSE(primary->banners[1]->visible);
}

TEST_F(MenuScene, LevelSelectionStepsTheGarageOncePerOwnedBikeBeyondTheFirst) {
  for (const char* key : {"car1", "car2", "car4", "car7"}) prefs->setInt(key, 1);
  loadMenu();
  EXPECT_EQ(menu::lerp_cam_main::i, 0);
  click("Canvas/MainPanel/Play");
  click(levelButton(1));
  EXPECT_EQ(menu::mainmenu::lvl, 1);
  EXPECT_EQ(menu::lerp_cam_main::i, 3);  // car2, car4, car7; car1 does not count
  EXPECT_EQ(pref("check"), 1);
  EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, true}));
  EXPECT_TRUE(shown("Canvas/GaragePanel/Bike4Panel"));
}

TEST_F(MenuScene, LinksOpenTheirAddressesAndCoinsComeFromTheDailyReward) {
  loadMenu();
  click("Canvas/MainPanel/Rate");
  click("Canvas/MainPanel/More");
  click("Canvas/MainPanel/Privacy");
  menu().link("mailto:help@skyramp.example");
  EXPECT_EQ(platform->opened, (std::vector<std::string>{"https://skyramp.example/store", "https://skyramp.example/developer",
                                                        "https://skyramp.example/privacy", "mailto:help@skyramp.example"}));
  // The daily reward pays each time it is claimed, as the game always has.
  for (int k = 0; k < 2; ++k) {
    click("Canvas/MainPanel/DailyReward");
    ASSERT_TRUE(shown("Canvas/MainPanel/DailyRewardPanel"));
    click("Canvas/MainPanel/DailyRewardPanel/Box/Claim");
    EXPECT_FALSE(shown("Canvas/MainPanel/DailyRewardPanel"));
  }
  EXPECT_EQ(pref("totalscore"), 460);
}

// A tile shows the best time over every bike and the best medal; an unfinished level shows
// nothing, and a stored medal out of range reads as none rather than indexing past the table.
TEST_F(MenuScene, LevelTilesShowTheBestTimeAndMedalOverEveryBike) {
  prefs->setInt("lvls", 4);
  prefs->setInt("best.1.1", 7017);
  prefs->setInt("medal.1.1", 1);
  prefs->setInt("best.1.7", 5583);  // the faster bike's time wins; the better medal wins
  prefs->setInt("medal.1.7", 3);
  prefs->setInt("best.2.3", 83456);
  prefs->setInt("medal.2.3", 2);
  prefs->setInt("best.3.1", 12000);
  prefs->setInt("medal.3.1", 99);
  loadMenu();
  auto tile = [&](int n, const char* part) { return at(levelButton(n) + "/" + part)->getComponent<sky::Text>(); };
  struct Case {
    int level;
    const char* time;
    const char* medal;
  };
  for (const Case& c : {Case{1, "5.58 s", "GOLD"}, Case{2, "1:23.4", "SILVER"}, Case{3, "12.00 s", ""},
                        Case{4, "", ""}, Case{50, "", ""}}) {
    EXPECT_EQ(tile(c.level, "Time")->text, c.time) << "level " << c.level;
    EXPECT_EQ(tile(c.level, "Medal")->text, c.medal) << "level " << c.level;
  }
  EXPECT_NE(tile(1, "Medal")->color, tile(2, "Medal")->color);
}

TEST_F(MenuScene, ScoreScreensShowTheStoredProgress) {
  prefs->setInt("lvls", 3);
  for (const char* key : {"one", "five", "nine"}) prefs->setInt(key, 1);
  prefs->setInt("car1", 1);
  loadMenu();
  click("Canvas/MainPanel/Leaderboard");
  ASSERT_TRUE(shown("Canvas/ScoreScreens/Leaderboard"));
  auto row = [&](const std::string& path) { return at(path)->getComponent<sky::Text>()->text; };
  EXPECT_EQ(row("Canvas/ScoreScreens/Leaderboard/Box/Row1"), "Levels completed: 3 of 50");
  EXPECT_EQ(row("Canvas/ScoreScreens/Leaderboard/Box/Row2"), "Coins: 400");
  EXPECT_EQ(row("Canvas/ScoreScreens/Leaderboard/Box/Row3"), "Bikes owned: 1 of 7");
  EXPECT_EQ(row("Canvas/ScoreScreens/Leaderboard/Box/Row4"), "Achievements: 3 of 13");
  click("Canvas/MainPanel/Achievements");
  EXPECT_FALSE(shown("Canvas/ScoreScreens/Leaderboard"));
  ASSERT_TRUE(shown("Canvas/ScoreScreens/Achievements"));
  EXPECT_EQ(row("Canvas/ScoreScreens/Achievements/Box/Row1"), "EARNED  First finish: complete level 1");
  EXPECT_EQ(row("Canvas/ScoreScreens/Achievements/Box/Row3"), "locked  Tricky jump on level 13");
  EXPECT_EQ(row("Canvas/ScoreScreens/Achievements/Box/Row12"), "EARNED  First wheels: buy bike 1");
  click("Canvas/ScoreScreens/Achievements/Box/Close");
  EXPECT_FALSE(shown("Canvas/ScoreScreens/Achievements"));
}

}  // namespace

// The options are stored under their own keys and come back on the next start.
TEST_F(MenuScene, OptionsAreStoredAndReappliedOnTheNextStart) {
  loadMenu();
  const std::string o = "Canvas/MainPanel/OptionsPanel/Box/";
  ASSERT_TRUE(click("Canvas/MainPanel/Options"));
  ASSERT_TRUE(shown("Canvas/MainPanel/OptionsPanel"));
  frames(1);
  EXPECT_EQ(engine->gui().focused.get(), at(o + "Window")) << "focus starts on the first option";
  auto text = [&](const std::string& id) { return at(o + id)->child(0)->getComponent<sky::Text>()->text; };
  EXPECT_EQ(text("Window"), "WINDOWED");
  EXPECT_EQ(text("Scale"), "AUTO");
  EXPECT_EQ(text("Volume"), "100 %");
  EXPECT_EQ(text("FrameTime"), "OFF");
  click(o + "Window");
  click(o + "Scale");
  click(o + "Scale");
  click(o + "FrameTime");
  ASSERT_TRUE(click(o + "TabSound"));
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(click(o + "VolumeDown"));
  EXPECT_TRUE(click(o + "Volume"));
  EXPECT_EQ(prefs->getString("options.window"), "fullscreen");
  EXPECT_EQ(prefs->getInt("options.showFrameTime"), 1);
  EXPECT_EQ(prefs->getString("options.renderScale"), "75");
  EXPECT_EQ(prefs->getInt("options.masterVolume"), 80);
  auto& audio = static_cast<sky::SilentAudioBackend&>(engine->audio());
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.8f) << "the volume applies at once";
  keyTap("PadB");  // the pad's back button is Escape in a menu
  frames(1);
  EXPECT_FALSE(shown("Canvas/MainPanel/OptionsPanel")) << "back closes it, even on a first start";
  EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false})) << "and does nothing else";

  // The next start, on the same store.
  content.reset();
  engine.reset();
  startEngine();
  menu::applyStoredOptions(*engine);
  EXPECT_FLOAT_EQ(static_cast<sky::SilentAudioBackend&>(engine->audio()).listenerVolume(), 0.8f);
  loadMenu();
  click("Canvas/MainPanel/Options");
  EXPECT_EQ(text("Window"), "FULL SCREEN");
  EXPECT_EQ(text("Scale"), "75 %");
  EXPECT_EQ(text("Volume"), "80 %");
  EXPECT_EQ(text("FrameTime"), "ON");
  // Scale goes round: 75 -> 50 -> auto.
  click(o + "Scale");
  click(o + "Scale");
  EXPECT_EQ(prefs->getString("options.renderScale"), "auto");
  EXPECT_EQ(sky::storedRenderScale(*engine), 0);
}

namespace {

const std::string kOpt = "Canvas/MainPanel/OptionsPanel/Box/";

struct OptionsScene : MenuScene {
  std::string label(const std::string& row) { return at(kOpt + row)->child(0)->getComponent<sky::Text>()->text; }
  std::string message() { return at(kOpt + "KeyMessage")->getComponent<sky::Text>()->text; }
  menu::OptionsPanel& panel() { return *engine->scene().findObjectOfType<menu::OptionsPanel>(); }
  /// A keyboard key pressed and let go, as the window feeds it.
  void typeKey(const std::string& key) {
    engine->input().deviceKeyDown(key);
    frames(1);
    engine->input().deviceKeyUp(key);
    frames(1);
  }
  sky::SilentAudioBackend& audio() { return static_cast<sky::SilentAudioBackend&>(engine->audio()); }
  sky::AudioSource* sourcePlaying(const std::string& clip) {
    for (auto* s : engine->scene().findObjectsOfType<sky::AudioSource>())
      if (s->clip.name == clip && s->voice()) return s;
    return nullptr;
  }
};

// Every control of every page can be reached from where focus starts, with the arrows alone.
TEST_F(OptionsScene, ArrowKeysReachEveryRowOfEveryPage) {
  loadMenu();
  ASSERT_TRUE(click("Canvas/MainPanel/Options"));
  frames(1);
  auto* group = at("Canvas/MainPanel/OptionsPanel")->getComponent<sky::FocusGroup>();
  ASSERT_NE(group, nullptr);
  for (const char* tab : {"TabDisplay", "TabSound", "TabKeys"}) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(click(kOpt + tab));
    frames(1);
    const std::vector<sky::GameObject*> all = sky::focusCandidates(*group);
    std::set<sky::GameObject*> seen{engine->gui().focused.get()};
    std::vector<sky::GameObject*> todo(seen.begin(), seen.end());
    while (!todo.empty()) {
      sky::GameObject* from = todo.back();
      todo.pop_back();
      for (const char* arrow : {"Up", "Down", "Left", "Right"}) {
        engine->gui().focused.reset(from);
        keyTap(arrow);
        frames(1);
        if (sky::GameObject* to = engine->gui().focused.get(); seen.insert(to).second) todo.push_back(to);
      }
    }
    for (sky::GameObject* c : all) EXPECT_TRUE(seen.count(c)) << c->name << " cannot be reached";
    EXPECT_GE(all.size(), 6u) << "the page's rows, its tabs and CLOSE";
  }
}

// Rebinding from the panel: a new key, a swap, a refusal, Escape and the pad's back cancel;
// volumes and the ghost; all of it stored, then applied again on the next start.
TEST_F(OptionsScene, KeysVolumesAndGhostAreStoredAndReappliedOnTheNextStart) {
  loadMenu();
  ASSERT_TRUE(click("Canvas/MainPanel/Options"));
  ASSERT_TRUE(click(kOpt + "TabKeys"));
  EXPECT_EQ(label("KeyThrottle"), "UP / W");
  EXPECT_EQ(label("KeyNitro"), "L SHIFT / R SHIFT");
  struct Step {
    const char* row;
    const char* key;  // typed on the keyboard, or "PadB" from the pad
    const char* message;
    const char* throttle;
    const char* brake;
  } steps[] = {
      {"KeyThrottle", "I", "THROTTLE IS NOW I", "I", "DOWN / S"},
      {"KeyBrake", "Escape", "KEYS UNCHANGED", "I", "DOWN / S"},
      {"KeyBrake", "C", "NOT CHANGED: C IS KEPT FOR CAMERA VIEW", "I", "DOWN / S"},
      {"KeyBrake", "PadB", "KEYS UNCHANGED", "I", "DOWN / S"},
      {"KeyBrake", "I", "BRAKE AND THROTTLE SWAPPED", "DOWN / S", "I"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    ASSERT_TRUE(click(kOpt + s.row));
    EXPECT_EQ(label(s.row), "PRESS A KEY");
    if (std::string(s.key) == "PadB") keyTap("PadB");
    else typeKey(s.key);
    frames(1);
    EXPECT_EQ(panel().waitingFor(), -1);
    EXPECT_TRUE(shown("Canvas/MainPanel/OptionsPanel")) << "the key went to the panel alone";
    EXPECT_EQ(message(), s.message);
    EXPECT_EQ(label("KeyThrottle"), s.throttle);
    EXPECT_EQ(label("KeyBrake"), s.brake);
  }
  EXPECT_EQ(prefs->getString("options.key.throttle"), "Down S");
  EXPECT_EQ(prefs->getString("options.key.brake"), "I");
  EXPECT_EQ(engine->input().bindings().keys(sky::RideAction::Brake), std::vector<std::string>{"I"}) << "applied at once";

  // The pad presses a row with A, as any menu control.
  frames(1);
  engine->gui().focused.reset(at(kOpt + "KeyNitro"));
  keyTap("PadA");
  frames(1);
  EXPECT_EQ(panel().waitingFor(), static_cast<int>(sky::RideAction::Nitro));
  typeKey("N");
  EXPECT_EQ(label("KeyNitro"), "N");

  ASSERT_TRUE(click(kOpt + "TabSound"));
  for (int k = 0; k < 5; ++k) click(kOpt + "EngineDown");
  for (int k = 0; k < 12; ++k) click(kOpt + "MusicDown");
  click(kOpt + "EffectsDown");
  EXPECT_EQ(label("Engine"), "50 %");
  EXPECT_EQ(label("Music"), "0 %");
  EXPECT_EQ(label("Effects"), "90 %");
  EXPECT_EQ(prefs->getInt("options.engineVolume"), 50);
  EXPECT_EQ(prefs->getInt("options.musicVolume"), 0);
  EXPECT_EQ(prefs->getInt("options.effectsVolume"), 90);
  // The music sounding now follows at once.
  sky::AudioSource* music = sourcePlaying("music-menu");
  ASSERT_NE(music, nullptr);
  EXPECT_FLOAT_EQ(audio().mixedGain(music->voice()), 0.0f);
  ASSERT_TRUE(click(kOpt + "TabDisplay"));
  EXPECT_EQ(label("Ghost"), "ON");
  click(kOpt + "Ghost");
  EXPECT_EQ(label("Ghost"), "OFF");
  EXPECT_EQ(prefs->getInt("options.ghost"), 0);

  // The next start, on the same store.
  content.reset();
  engine.reset();
  startEngine();
  menu::applyStoredOptions(*engine);
  const sky::KeyBindings& b = engine->input().bindings();
  EXPECT_EQ(b.keys(sky::RideAction::Brake), std::vector<std::string>{"I"});
  EXPECT_EQ(b.keys(sky::RideAction::Throttle), (std::vector<std::string>{"Down", "S"}));
  EXPECT_EQ(b.keys(sky::RideAction::Nitro), std::vector<std::string>{"N"});
  EXPECT_FLOAT_EQ(audio().groupVolume(sky::SoundGroup::Engine), 0.5f);
  EXPECT_FLOAT_EQ(audio().groupVolume(sky::SoundGroup::Music), 0.0f);
  EXPECT_FLOAT_EQ(audio().groupVolume(sky::SoundGroup::Effects), 0.9f);
  engine->input().deviceKeyDown("I");
  EXPECT_FLOAT_EQ(engine->input().getAxisRaw("Vertical"), -1.0f) << "I brakes now";
  engine->input().deviceKeyUp("I");
  loadMenu();
  ASSERT_TRUE(click("Canvas/MainPanel/Options"));
  EXPECT_EQ(label("Ghost"), "OFF");
  EXPECT_EQ(label("Music"), "0 %");
  ASSERT_TRUE(click(kOpt + "TabKeys"));
  EXPECT_EQ(label("KeyBrake"), "I");
  ASSERT_TRUE(click(kOpt + "ResetKeys"));
  EXPECT_EQ(message(), "KEYS RESET");
  EXPECT_EQ(label("KeyBrake"), "DOWN / S");
  EXPECT_EQ(engine->input().bindings(), sky::KeyBindings());
  EXPECT_EQ(prefs->getString("options.key.nitro"), "LeftShift RightShift");

  // In a ride each kind of sound is mixed at its own volume.
  std::string err;
  menu::mainmenu::lvl = 1;
  prefs->setInt("c1", 1);  // bike 1 is ready to ride
  const bool loaded = engine->loadSceneNow(2, &err);
  if (loaded) frames(2);  // the level and its bike are built before the first frame
  menu::mainmenu::lvl = 0;  // as the process started, for the tests after this one
  ASSERT_TRUE(loaded) << err;
  struct Sound {
    const char* clip;
    float share;  // of the source's own volume
  } sounds[] = {{"engine-idle", 0.5f}, {"gear", 0.9f}, {"crash", 0.9f}};
  for (const Sound& s : sounds) {
    sky::AudioSource* src = nullptr;
    for (auto* a : engine->scene().findObjectsOfType<sky::AudioSource>())
      if (a->clip.name == s.clip) src = a;
    ASSERT_NE(src, nullptr) << s.clip;
    src->play();
    EXPECT_NEAR(audio().mixedGain(src->voice()), src->volume * s.share, 1e-6f) << s.clip;
  }
  for (auto* a : engine->scene().findObjectsOfType<sky::AudioSource>())
    if (a->voice() && a->clip.name.rfind("music", 0) == 0) {
      EXPECT_EQ(audio().mixedGain(a->voice()), 0.0f) << a->clip.name;
    }
}

// A wait for a key that ends without one must give the keyboard back, however the panel went.
TEST_F(OptionsScene, LeavingThePanelWhileItWaitsGivesTheKeyboardBack) {
  const std::function<void()> ways[] = {
      [&] { click(kOpt + "Close"); },
      [&] { click(kOpt + "TabSound"); },
      [&] { at("Canvas/MainPanel/OptionsPanel")->setActive(false); },
      [&] { loadMenu(); },  // the scene goes, the panel with it
  };
  for (size_t w = 0; w < std::size(ways); ++w) {
    SCOPED_TRACE(w);
    loadMenu();
    ASSERT_TRUE(click("Canvas/MainPanel/Options"));
    ASSERT_TRUE(click(kOpt + "TabKeys"));
    ASSERT_TRUE(click(kOpt + "KeyThrottle"));
    ASSERT_TRUE(engine->input().capturing());
    ways[w]();
    frames(1);
    EXPECT_FALSE(engine->input().capturing());
    engine->input().deviceKeyDown("Return");
    EXPECT_TRUE(engine->input().getKeyDown("Return")) << "keys reach the game again";
    engine->input().deviceKeyUp("Return");
    frames(1);
  }
}

// A damaged stored entry: the control keeps its defaults, the entry stays as it was, the log
// names it.
TEST_F(OptionsScene, DamagedStoredKeysFallBackAndLoseNothing) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> stored;
    sky::RideAction action;
    std::vector<std::string> keys;
    const char* problem;  // start of the one problem reported, "" for none
  } cases[] = {
      {{{"options.key.nitro", "Escape"}}, sky::RideAction::Nitro, {"LeftShift", "RightShift"}, "options.key.nitro = \"Escape\""},
      {{{"options.key.nitro", ""}}, sky::RideAction::Nitro, {"LeftShift", "RightShift"}, "options.key.nitro = \"\": names no key"},
      {{{"options.key.nitro", "S"}}, sky::RideAction::Nitro, {"LeftShift", "RightShift"}, "stored ride keys: \"S\" is bound to both"},
      {{{"options.key.throttle", "S"}, {"options.key.brake", "Up W"}}, sky::RideAction::Throttle, {"S"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    restart();
    for (auto& [k, v] : c.stored) prefs->setString(k, v);
    std::vector<std::string> problems;
    const sky::KeyBindings b = sky::storedBindings(*engine, &problems);
    EXPECT_EQ(b.keys(c.action), c.keys);
    ASSERT_EQ(problems.size(), *c.problem ? 1u : 0u);
    if (*c.problem) {
      EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    }
    for (auto& [k, v] : c.stored) EXPECT_EQ(prefs->getString(k), v) << "the entry is kept";
  }
}

}  // namespace
