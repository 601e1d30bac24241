// SPDX-License-Identifier: MIT
// The first-run path a new player takes, end to end: the tutorial chain with
// its markers, the gift, the first bike and the level start; once on the menu
// scene in a test engine, once through the game binary with a script.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "menu_fixture.h"

using namespace menutest;
namespace fs = std::filesystem;

namespace {

// The game's content, but with a one-object gameplay scene, so the level start
// can be watched without the gameplay scene's own types.
struct FirstRun : MenuScene {
  // The process id keeps test processes that run at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("sky-menu-content-" + std::to_string(::getpid()));

  // The folder is complete before any content is read from it. The library is made after
  // MenuScene::SetUp() because it needs the engine, and it then replaces the content the engine
  // uses.
  void SetUp() override {
    // Clears what an earlier process with the same id may have left; creating the links again
    // would otherwise fail.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    // The real templates and menu scene are linked, not copied, so the test follows the game's
    // current content.
    const fs::path real = SKY_TEST_CONTENT_DIR;
    fs::create_directory_symlink(real / "templates", root / "templates");
    fs::create_symlink(real / "scenes" / "menu.json", root / "scenes" / "menu.json");
    std::ofstream(root / "scenes" / "stub.json") << R"({"name": "stub", "objects": [{"name": "Stub"}]})";
    // A scene's place in this list is its index. The menu stands at 0 and 1 and the stub at 2, the
    // index that the level start loads.
    std::ofstream(root / "scenes.json")
        << R"({"scenes": ["scenes/menu.json", "scenes/menu.json", "scenes/stub.json"]})";
    MenuScene::SetUp();
    content = std::make_unique<sky::ContentLibrary>(*engine, root);
    engine->setContent(content.get());
  }
  // remove_all deletes the links themselves and does not follow them, so the real content stays.
  void TearDown() override { fs::remove_all(root); }

  // A failed click is reported with its path, but the test goes on, since EXPECT does not return.
  bool step(const std::string& path) {
    const bool ok = click(path);
    EXPECT_TRUE(ok) << "could not click " << path;
    return ok;
  }
};

TEST_F(FirstRun, TheTutorialChainRunsOnceInOrderAndStartsTheLevel) {
  loadMenu();
  const std::string garage = kGarage;
  // The seven things the chain can show, in the order it shows them; a position in this list is
  // the number of a step.
  auto hints = [&] {
    return std::vector<bool>{shown("Canvas/LevelPanel/Pages/Page1/LevelHint"), shown(garage + "/GiftHint"),
                             shown(garage + "/GiftPanel"),         shown(garage + "/RewardPanel"),
                             shown(garage + "/BuyHint"),           shown(garage + "/ConfirmPanel/YesHint"),
                             shown(garage + "/RideHint")};
  };
  // Exactly one entry is set, so a hint that stays up after its step fails the comparison as
  // surely as a missing one.
  auto only = [](int k) {
    std::vector<bool> v(7, false);
    v[static_cast<size_t>(k)] = true;
    return v;
  };
  // Listed in the order they are written, which is not the order of their numbers.
  const std::vector<const char*> markers = {"initial1", "initial2", "initial6", "initial8", "initial3", "initial4",
                                            "initial5"};
  auto written = [&] {
    std::vector<bool> v;
    for (const char* m : markers) v.push_back(prefs->hasKey(m));
    return v;
  };
  // Expects the first n markers and none of the later ones, so a marker written too early is
  // caught.
  auto firstN = [](int n) {
    std::vector<bool> v(7, false);
    for (int k = 0; k < n; ++k) v[static_cast<size_t>(k)] = true;
    return v;
  };

  step("Canvas/MainPanel/Play");
  EXPECT_EQ(hints(), only(0));
  EXPECT_EQ(written(), firstN(1));
  step(levelButton(1));
  EXPECT_EQ(hints(), only(1));
  EXPECT_EQ(written(), firstN(2));
  step(garage + "/Shop");
  EXPECT_EQ(hints(), only(2));
  EXPECT_EQ(written(), firstN(3));
  step(garage + "/GiftPanel/Box/Ok");
  EXPECT_EQ(hints(), only(3));
  EXPECT_EQ(pref("totalscore"), 900);
  step(garage + "/RewardPanel/Box/Ok");
  EXPECT_EQ(hints(), only(4));
  // Still the fourth marker: the reward panel and the buy hint each appear, but only four have
  // been written by now.
  EXPECT_EQ(written(), firstN(4));
  step(garage + "/Bike1Panel/Buy");
  EXPECT_EQ(hints(), only(5));
  EXPECT_EQ(written(), firstN(5));
  step(garage + "/ConfirmPanel/Box/Yes");
  EXPECT_EQ(hints(), only(6));
  EXPECT_EQ(written(), firstN(6));
  EXPECT_EQ(pref("nine"), 1);
  // The first bike costs 400 of the 900 coins.
  EXPECT_EQ(pref("totalscore"), 500);
  step(garage + "/Bike1Bought/Box/Ok");
  EXPECT_EQ(pref("ischeck"), 0);

  // Counted just before the press, so that loads made earlier in the chain do not matter.
  const int interstitialLoads = primary->interstitials[0]->loads;
  step(garage + "/Bike1Panel/Play");
  EXPECT_EQ(hints(), std::vector<bool>(7, false));
  EXPECT_EQ(written(), firstN(7));
  EXPECT_EQ(pref("ischeck"), 1);
  EXPECT_EQ(pref("c1"), 1);
  EXPECT_TRUE(shown("Canvas/Loading"));
  EXPECT_EQ(primary->interstitials[0]->loads, interstitialLoads + 1);  // asked for a full-screen ad
  EXPECT_FALSE(prefs->hasPendingChanges());                           // the markers were saved

  // Done once, the steps stay done.
  menu().play();
  // Both entries to the chain are called again directly; with their markers stored, neither the
  // level hint nor the gift may return.
  menu().inapp();
  EXPECT_FALSE(shown("Canvas/LevelPanel/Pages/Page1/LevelHint"));
  EXPECT_FALSE(shown(garage + "/GiftPanel"));

  // The level loads about 3 seconds after the press: at 2.9 the menu is still there, at 3.1 the
  // next scene has taken over.
  seconds(2.9f);
  EXPECT_EQ(engine->loadedSceneIndex(), 1);
  seconds(0.2f);
  EXPECT_EQ(engine->loadedSceneIndex(), 2);
  // The chosen level and bike live in statics, so they can still be read once the menu scene is
  // gone.
  EXPECT_EQ(menu::mainmenu::lvl, 1);
  EXPECT_EQ(menu::lerp_cam_main::i, 0);
}

// The game binary, headless, on a fresh data folder, clicks the first-run path.
TEST(GameBinary, FirstRunPathEndsInTheLevelWithFiveHundredCoinsAndTheFirstBike) {
  fs::path dir = fs::temp_directory_path() / ("sky-menu-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string g = "Canvas/GaragePanel";
  // The temporary stream is closed at the end of this statement, so the script is fully on disk
  // before the game starts. Its last command writes the stored values to the file that is parsed
  // below.
  std::ofstream(dir / "run.txt") << "wait 3.1\n"
                                    "click Canvas/MainPanel/Play\n"
                                    "click Canvas/LevelPanel/Pages/Page1/Level1\n"
                                    "click " << g << "/Shop\n"
                                    "click " << g << "/GiftPanel/Box/Ok\n"
                                    "click " << g << "/RewardPanel/Box/Ok\n"
                                    "click " << g << "/Bike1Panel/Buy\n"
                                    "click " << g << "/ConfirmPanel/Box/Yes\n"
                                    "click " << g << "/Bike1Bought/Box/Ok\n"
                                    "click " << g << "/Bike1Panel/Play\n"
                                    "wait 2.9\n"
                                    "expect-active Canvas/Loading\n"
                                    "wait 0.2\n"
                                    "# the gameplay scene: the level controller's sound object\n"
                                    "expect-active Sounds\n"
                                    "dump-prefs " << (dir / "prefs.json").string() << "\n";
  // Normal output and errors go to one file, which becomes the message if the run fails.
  const std::string cmd = std::string(SKY_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "run.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  // Blocks until the game has ended, so the files can be read straight after.
  const int rc = std::system(cmd.c_str());
  std::stringstream out;
  out << std::ifstream(dir / "out.txt").rdbuf();
  // Stops here on failure, as prefs.json may not have been written.
  ASSERT_EQ(rc, 0) << out.str();
  const auto j = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
  // The fallback of -1 tells a missing value from a stored amount.
  EXPECT_EQ(j.value("totalscore", -1), 500);
  EXPECT_EQ(j.value("car1", 0), 1);
  EXPECT_EQ(j.value("c1", 0), 1);
  for (const char* marker : {"firstTime", "initial1", "initial2", "initial6", "initial8", "initial3", "initial4",
                             "initial5", "ischeck", "nine"})
    EXPECT_EQ(j.value(marker, 0), 1) << marker;
  // Not reached when the assertion above fails, so the script and the output then stay behind to
  // be looked at.
  fs::remove_all(dir);
}

}  // namespace
