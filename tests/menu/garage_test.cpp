// SPDX-License-Identifier: MIT
// The garage on the real menu scene: purchases at their prices, the one-time
// notices, bike selection at its edges, the upgrade bars, the index reset.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "menu/SceneLink.h"
#include "menu_fixture.h"

using namespace menutest;

namespace {

// Drives the garage of the real menu scene by clicking scene paths or calling garage() directly,
// then compares the stored values with what the panels show. Panel names and the car and c keys
// count bikes from 1, while lerp_cam_main::i and the upgrade keys count from 0, so bike 2 is index
// 1 and stores grip1. The selected index, the chosen level and the way back from the showroom are
// statics that outlive a scene, so several tests load the menu again to see what is kept and what
// is reset.
std::string bikePanel(int n) { return "Canvas/GaragePanel/Bike" + std::to_string(n) + "Panel"; }

struct Garage : MenuScene {
  // Calls LerpNext() instead of clicking NextBike, because that button is disabled from index 4 on
  // and the last bikes could not be reached.
  void openGarageAt(int index) {
    loadMenu();
    menu().store();
    for (int k = 0; k < index; ++k) garage().LerpNext();
  }
};

TEST_F(Garage, BuyingNeedsTheWholePrice) {
  struct Case {
    int index;
    int coins;
    bool bought;
  };
  // Most prices are tried at the exact amount and one coin below it, since having just enough must
  // do: 400 buys the first bike, 399 does not.
  const Case cases[] = {{0, 400, true}, {0, 399, false}, {1, 1500, true}, {1, 1499, false},
                        {2, 2800, true}, {5, 7999, false}, {6, 12000, true}, {6, 11999, false}};
  for (const auto& c : cases) {
    // Each case needs a fresh start, or a bike bought in one case would count as owned in the
    // next.
    restart();
    openGarageAt(c.index);
    prefs->setInt("totalscore", c.coins);
    const std::string n = std::to_string(c.index + 1);
    const std::string panel = bikePanel(c.index + 1);
    click(panel + "/Buy");
    ASSERT_TRUE(shown("Canvas/GaragePanel/ConfirmPanel"));
    click("Canvas/GaragePanel/ConfirmPanel/Box/Yes");
    SCOPED_TRACE("bike " + n + " with " + std::to_string(c.coins));
    EXPECT_EQ(pref("car" + n), c.bought ? 1 : 0);
    // A purchase also marks the bike as ready to ride, not just as owned.
    EXPECT_EQ(pref("c" + n), c.bought ? 1 : 0);
    // The cases that succeed hold exactly the price, so nothing may be left; a refused purchase
    // takes nothing.
    EXPECT_EQ(pref("totalscore"), c.bought ? 0 : c.coins);
    EXPECT_EQ(shown("Canvas/GaragePanel/NotCoinsPanel"), !c.bought);
    EXPECT_FALSE(shown("Canvas/GaragePanel/ConfirmPanel")) << "answered, the confirmation closes";
    EXPECT_EQ(shown(panel + "/Lock"), !c.bought);
    EXPECT_EQ(shown(panel + "/Buy"), !c.bought);
    EXPECT_EQ(interactable(panel + "/Play"), c.bought);
    if (!c.bought) {
      click("Canvas/GaragePanel/NotCoinsPanel/Box/Ok");
      EXPECT_FALSE(shown("Canvas/GaragePanel/NotCoinsPanel"));
      EXPECT_FALSE(shown("Canvas/GaragePanel/ConfirmPanel")) << "no dialog is left behind";
    }
  }
}

TEST_F(Garage, TheShowroomLeadsBackToTheGarage) {
  loadMenu();
  menu().lvlSelection(3);
  ASSERT_TRUE(shown(kGarage));
  click("Canvas/GaragePanel/Showroom");
  // The click leaves this flag for the next menu load, which opens the garage instead of the main
  // panel.
  EXPECT_TRUE(menu::SceneLink::backToGarage);
  engine->loadScene(1);  // what the showroom's back button does (its scene needs the camera types)
  frames(2);
  ASSERT_EQ(engine->loadedSceneIndex(), 1);
  EXPECT_EQ(panels(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(menu::mainmenu::lvl, 3) << "the level chosen before";
  // A plain visit to the menu afterwards starts on the main panel again.
  engine->loadScene(1);
  frames(2);
  // The flag works for one load only; were it kept, the menu would open in the garage from then
  // on.
  EXPECT_EQ(panels(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(Garage, OwnedBikesShowOpenOnTheNextVisit) {
  // Set before the menu loads, because this test looks at what loading makes of the stored
  // ownership.
  prefs->setInt("car1", 1);
  prefs->setInt("car3", 1);
  loadMenu();
  for (int n = 1; n <= 7; ++n) {
    const bool owned = n == 1 || n == 3;
    EXPECT_EQ(interactable(bikePanel(n) + "/Play"), owned) << n;
    // Reads the object's own flag, not shown(), because the panels of bikes that are not selected
    // are hidden.
    EXPECT_EQ(at(bikePanel(n) + "/Lock")->activeSelf(), !owned) << n;
    EXPECT_EQ(at(bikePanel(n) + "/Buy")->activeSelf(), !owned) << n;
  }
}

TEST_F(Garage, BikesOneAndFourShowTheirNoticeTheFirstTimeOnly) {
  loadMenu();
  menu().store();
  struct Case {
    int index;
    const char* marker;
    const char* notice;
  };
  for (const Case& c : {Case{0, "nine", "Canvas/GaragePanel/Bike1Bought"}, Case{3, "ten", "Canvas/GaragePanel/Bike4Bought"}}) {
    // Sets the selection directly, without walking the stands or updating the buttons.
    menu::lerp_cam_main::i = c.index;
    // Refilled for each bike, so that a lack of coins cannot be the reason for a missing notice.
    prefs->setInt("totalscore", 10000);
    garage().Buy();
    EXPECT_EQ(pref(c.marker), 1) << c.marker;
    EXPECT_TRUE(shown(c.notice)) << c.notice;
    click(std::string(c.notice) + "/Box/Ok");
    EXPECT_FALSE(shown(c.notice));
    garage().Buy();  // bought again (the button is hidden, the operation does not check)
    EXPECT_FALSE(shown(c.notice)) << c.notice;
  }
  // Other bikes bring no notice.
  menu::lerp_cam_main::i = 2;
  prefs->setInt("totalscore", 10000);
  garage().Buy();
  EXPECT_FALSE(shown("Canvas/GaragePanel/Bike1Bought"));
  EXPECT_FALSE(shown("Canvas/GaragePanel/Bike4Bought"));
  // This marker belongs to opening the confirmation, and calling Buy() directly goes past that
  // step.
  EXPECT_FALSE(prefs->hasKey("initial3"));  // no confirmation was opened
}

TEST_F(Garage, NextAndPreviousAtTheirEdges) {
  loadMenu();
  menu().store();
  EXPECT_FALSE(interactable("Canvas/GaragePanel/PrevBike"));
  EXPECT_TRUE(interactable("Canvas/GaragePanel/NextBike"));
  for (int k = 1; k <= 4; ++k) click("Canvas/GaragePanel/NextBike");
  EXPECT_EQ(menu::lerp_cam_main::i, 4);
  // The button stops here, but the operation behind it does not: the two direct calls below still
  // reach index 6.
  EXPECT_FALSE(interactable("Canvas/GaragePanel/NextBike"));  // at index 4, not the last
  EXPECT_TRUE(interactable("Canvas/GaragePanel/PrevBike"));
  garage().LerpNext();
  garage().LerpNext();
  EXPECT_EQ(menu::lerp_cam_main::i, 6);
  garage().LerpNext();  // the last stand: only the sound and a new glide
  EXPECT_EQ(menu::lerp_cam_main::i, 6);
  EXPECT_TRUE(menu::lerp_cam_main::isLerp);
  // Exactly one panel is up: the selected one.
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(shown(bikePanel(n)), n == 7) << n;

  for (int k = 0; k < 6; ++k) garage().LerpPreviouse();
  EXPECT_EQ(menu::lerp_cam_main::i, 0);
  EXPECT_FALSE(interactable("Canvas/GaragePanel/PrevBike"));
  EXPECT_TRUE(interactable("Canvas/GaragePanel/NextBike"));
  // The two ends behave differently: going on from index 6 stays there, going back from 0 jumps to
  // 6. PrevBike therefore remains disabled although a bike lies before this one.
  garage().LerpPreviouse();  // wraps to the last panel and leaves the buttons alone
  EXPECT_EQ(menu::lerp_cam_main::i, 6);
  EXPECT_FALSE(interactable("Canvas/GaragePanel/PrevBike"));
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(shown(bikePanel(n)), n == 7) << n;
}

TEST_F(Garage, TheCameraGlidesTowardsTheSelectedStand) {
  loadMenu();
  menu().store();
  sky::Transform& cam = at("Main Camera")->transform();
  // Two steps from the first stand lead to index 2, which is the third view.
  const glm::vec3 stand3 = at("GarageWorld/Views/View3")->transform().position();
  garage().LerpNext();
  garage().LerpNext();
  const float before = glm::distance(cam.position(), stand3);
  seconds(5.0f);
  const float after = glm::distance(cam.position(), stand3);
  // The bound is loose on purpose: it asks for clear progress towards the stand, not for a
  // particular speed or an arrival.
  EXPECT_LT(after, before * 0.5f);
}

TEST_F(Garage, UpgradeWithoutPointsShowsTheNoticeForOneSecond) {
  loadMenu();
  menu().store();
  click(bikePanel(1) + "/SpeedBar");
  EXPECT_TRUE(shown("Canvas/GaragePanel/NotCoinsPanel"));
  // A refused upgrade writes nothing, not even a score of 0.
  EXPECT_FALSE(prefs->hasKey("speed0"));
  EXPECT_FALSE(prefs->hasKey("score"));
  // The two waits lie on either side of one second, at 0.9 and 1.1.
  seconds(0.9f);
  EXPECT_TRUE(shown("Canvas/GaragePanel/NotCoinsPanel"));
  seconds(0.2f);
  EXPECT_FALSE(shown("Canvas/GaragePanel/NotCoinsPanel"));
}

TEST_F(Garage, UpgradeWithPointsRaisesTheBarAndStoresItTwice) {
  // Upgrades are paid from score, which is separate from the totalscore coins that buy bikes.
  prefs->setInt("score", 1200);
  loadMenu();
  menu().store();
  garage().LerpNext();  // bike index 1
  auto* bar = at(bikePanel(2) + "/GripBar")->getComponent<sky::Slider>();
  const float start = bar->value;
  click(bikePanel(2) + "/GripBar");
  click(bikePanel(2) + "/GripBar");
  // Each click adds 5 to the bar and costs 500, so two clicks add 10 and leave 1200 - 1000 = 200.
  EXPECT_FLOAT_EQ(bar->value, start + 10.0f);
  EXPECT_EQ(pref("grip1"), static_cast<int>(start) + 10);
  EXPECT_EQ(pref("maxgrip1"), static_cast<int>(start) + 10);
  EXPECT_EQ(pref("score"), 200);
  click(bikePanel(2) + "/GripBar");  // 200 left: not enough
  EXPECT_EQ(pref("score"), 200);
  EXPECT_TRUE(shown("Canvas/GaragePanel/NotCoinsPanel"));
}

TEST_F(Garage, EveryMenuLoadStartsAtTheFirstBike) {
  loadMenu();
  menu().store();
  garage().LerpNext();
  garage().LerpNext();
  // Makes sure the selection has really moved, or the check after the reload would prove nothing.
  ASSERT_EQ(menu::lerp_cam_main::i, 2);
  loadMenu();
  EXPECT_EQ(menu::lerp_cam_main::i, 0);
}

TEST_F(Garage, ReadyOperationsMarkTheirBike) {
  loadMenu();
  for (int n = 1; n <= 7; ++n) {
    // Finds each operation by its name in the type registry, so a renamed or unregistered one
    // fails here.
    ASSERT_TRUE(engine->types().find("lerp_cam_main")->call(garage(), "car" + std::to_string(n), {}));
    EXPECT_EQ(pref("c" + std::to_string(n)), 1) << n;
  }
  // Marking a bike as ready does not make it owned.
  EXPECT_FALSE(prefs->hasKey("car1"));
}

}  // namespace

namespace {

// The bars show each bike's measured figures (scripts/garage-figures.json: top speed and 0-100
// km/h time, ridden on a flat deck) on the garage's fixed scales, so re-measuring the bikes and
// regenerating the menu moves their bars.
TEST_F(Garage, BarsShowEachBikesMeasuredFigures) {
  loadMenu();
  // The grip scale runs backwards, since a shorter time is better: 6 seconds is an empty bar and 1
  // second a full one.
  const double speedScale[2] = {200.0, 420.0}, gripScale[2] = {6.0, 1.0};  // empty and full bar
  // Maps a figure onto the bar's 0 to 50. Halfway is 25 on both scales: 310 km/h gives 110 / 220 *
  // 50, and 3.5 seconds gives -2.5 / -5 * 50, where the signs cancel. Figures off the scale are
  // clamped to its ends.
  auto onScale = [](double v, const double (&scale)[2]) {
    return std::clamp((v - scale[0]) / (scale[1] - scale[0]) * 50.0, 0.0, 50.0);
  };
  std::ifstream file(std::string(SKY_TEST_CONTENT_DIR) + "/../scripts/garage-figures.json");
  const auto figures = nlohmann::json::parse(file).at("bikes");
  ASSERT_EQ(figures.size(), 7u);
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("bike " + std::to_string(n));
    const auto& f = figures.at(n - 1);
    // The figures are read by position, so the file must list the bikes in order from 1.
    ASSERT_EQ(f.at("bike").get<int>(), n);
    auto bar = [&](const char* name) {
      return at(bikePanel(n) + "/" + name)->getComponentInChildren<sky::Slider>(true)->value;
    };
    // The tolerance leaves room for bar values rounded to one decimal, which can be off by 0.05.
    EXPECT_NEAR(bar("SpeedBar"), onScale(f.at("top_kmh").get<double>(), speedScale), 0.06);
    EXPECT_NEAR(bar("GripBar"), onScale(f.at("zero_to_100_s").get<double>(), gripScale), 0.06);
  }
}

}  // namespace
