// SPDX-License-Identifier: MIT
#include "menu/mainmenu.h"

#include <string>

#include "ads/AdViewScene.h"
#include "ads/AdsManager.h"
#include "ads/RewardedVideoAdScene.h"
#include "menu/SceneLink.h"
#include "menu/lerp_cam_main.h"
#include "menu/menu_util.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/widgets.h"

namespace menu {

namespace {
// Drives the main menu as a set of panels in `main_`, switched so that one replaces another.
// Buttons call the methods directly, while the Escape key mostly raises a flag that Update acts on
// in the next frame. Picking a level stores it in `lvl` and opens the garage; `laoding_level` then
// starts the delayed change to the gameplay scene. A first-run tutorial is threaded through the
// same methods, each step guarded by a stored marker so it happens once.
constexpr int kMainPanel = 0;
// These values are positions in `main_`, so the scene's panel list has to keep the same order.
constexpr int kLevelPanel = 1;
constexpr int kQuitPanel = 2;
constexpr int kGaragePanel = 3;
}  // namespace

void mainmenu::reflect(sky::Reflect<mainmenu>& r) {
  SKY_FIELD(r, main_);
  SKY_FIELD(r, effect);
  SKY_FIELD(r, lvls);
  SKY_STATE(r, isplay);
  SKY_STATE(r, isback);
  SKY_STATE(r, isquit);
  SKY_STATE(r, isStore);
  SKY_STATE(r, isBckLvls);
  SKY_FIELD(r, selectedGunNo).range(0, std::numeric_limits<int>::max());
  SKY_FIELD(r, loading);
  SKY_FIELD(r, initial_panal);
  SKY_FIELD(r, play_tutorial);
  SKY_FIELD(r, lvl_tutorial);
  SKY_FIELD(r, store_tutorial);
  SKY_FIELD(r, yes_tutorial);
  SKY_FIELD(r, lets_go);
  SKY_FIELD(r, inapp_tutorial);
  SKY_FIELD(r, daily_reward_panal);
  SKY_FIELD(r, car_purchase1);
  SKY_FIELD(r, car_purchase4);
  SKY_FIELD(r, scroll_);
  SKY_FIELD(r, levels);
  SKY_FIELD(r, move);
  SKY_FIELD(r, reward_500);
  SKY_FIELD(r, cam);
  SKY_FIELD(r, au);
  SKY_FIELD(r, btn);
  SKY_FIELD(r, lvls_panals);
  SKY_FIELD(r, dot5);
  SKY_FIELD(r, rateUrl);
  SKY_FIELD(r, moreUrl);
  SKY_FIELD(r, privacyUrl);
  r.op("play", &mainmenu::play);
  r.op("back", &mainmenu::back);
  r.op("store", &mainmenu::store);
  r.op("backToLVs", &mainmenu::backToLVs);
  r.op("quit", &mainmenu::quit);
  r.op("no", &mainmenu::no);
  r.op("yes", &mainmenu::yes);
  r.op("lvlSelection", &mainmenu::lvlSelection);
  r.op("levelTime", &mainmenu::levelTime);
  r.op("laoding_level", &mainmenu::laoding_level);
  r.op("Stay", &mainmenu::Stay);
  r.op("show_", &mainmenu::show_);
  r.op("next", &mainmenu::next);
  r.op("pre", &mainmenu::pre);
  r.op("ok", &mainmenu::ok);
  r.op("claim_dailyreward", &mainmenu::claim_dailyreward);
  r.op("ok_dailyreward", &mainmenu::ok_dailyreward);
  r.op("inapp", &mainmenu::inapp);
  r.op("car_purchese", &mainmenu::car_purchese);
  r.op("leaderBoard", &mainmenu::leaderBoard);
  r.op("Achievement", &mainmenu::Achievement);
  r.op("rate", &mainmenu::rate);
  r.op("more", &mainmenu::more);
  r.op("privcy_", &mainmenu::privcy_);
  r.op("link", &mainmenu::link);
  r.op("fbrewrd", &mainmenu::fbrewrd);
}

void mainmenu::Start() {
  ins.reset(this);
  selectedGunNo = 0;
  // The delayed call names its method by string, the same name `reflect` registers, so the two
  // have to be renamed together.
  Invoke("show_", 2.0f);
  sky::Behaviour::time().timeScale = 1.0f;
  // Update acts on these requests, so one left set would switch panels on the first frame.
  isBckLvls = false;
  isquit = false;
  isStore = false;
  // The starting gift is paid once per store. Its 400 coins are exactly the price of the first
  // bike in `lerp_cam_main::kPrices`.
  if (prefs().getInt("firstTime") == 0) {
    addCoins(400);
    prefs().setInt("firstTime", 1);
  }
  unlockLevels();
  // A one-time request to start on the level panel; resetting it makes the next visit open
  // normally.
  if (prefs().getInt("levelsmenu") == 1) {
    setShown(entry(main_, kMainPanel), false);
    setShown(entry(main_, kLevelPanel), true);
    setShown(entry(main_, kQuitPanel), false);
    setShown(entry(main_, kGaragePanel), false);
    prefs().setInt("levelsmenu", 0);
  }
  // Back from the showroom: the player was choosing a bike for the level picked before.
  if (SceneLink::backToGarage) {
    SceneLink::backToGarage = false;
    for (int k = 0; k < static_cast<int>(main_.size()); ++k) setShown(entry(main_, k), k == kGaragePanel);
  }
}

// Position k opens once the highest completed level reaches k + 1. Every
// position follows the rule, the last one (level 50) included.
void mainmenu::unlockLevels() {
  const int completed = prefs().getInt("lvls");
  for (int k = 0; k < static_cast<int>(lvls.size()); ++k) {
    // A stored value of 3 opens positions 0, 1 and 2. The loop only unlocks; the remaining buttons
    // keep the state the scene gave them.
    if (completed <= k) continue;
    auto* button = lvls[static_cast<size_t>(k)].get();
    if (!button) continue;
    if (auto* b = button->getComponent<sky::Button>()) b->interactable = true;
    if (auto* label = button->child(0))
      if (auto* text = label->getComponent<sky::Text>()) text->setEnabled(true);
  }
}

void mainmenu::Update() {
  // Requests are handled before the key is read, so a flag raised by Escape takes effect one frame
  // later.
  if (isquit) quit();
  if (isStore) store();
  if (isBckLvls) backToLVs();
  // Escape is ignored until "ischeck" is 1, which `laoding_level` stores the first time a level is
  // started.
  if (!input().getKeyDown("Escape") || prefs().getInt("ischeck") != 1) return;
  // The main panel is tested first. If `back` ran earlier, it would show the main panel and the
  // same key press would go on to ask for the quit panel.
  if (isShown(entry(main_, kMainPanel))) isquit = true;
  if (isShown(entry(main_, kQuitPanel)) && !isquit) back();
  if (isShown(entry(main_, kLevelPanel))) back();
  if (isShown(entry(main_, kGaragePanel))) isBckLvls = true;
}

void mainmenu::click() { playOnce(au, btn, 0.5f); }

// Hides every panel but `t`. `extras` runs just before `t` is shown, and only if it was hidden, so
// asking for the panel already open plays no click and requests no ad.
template <class Extras>
void mainmenu::showOnly(int t, Extras&& extras) {
  for (int k = 0; k < static_cast<int>(main_.size()); ++k) {
    auto* panel = main_[static_cast<size_t>(k)].get();
    if (!panel) continue;
    if (k != t) {
      panel->setActive(false);
    } else if (!panel->activeSelf()) {
      extras();
      panel->setActive(true);
    }
  }
}

// Runs `action` once per store: the key's presence, not its value, blocks later calls. Saving
// straight away keeps the step from coming back after a restart.
template <class Action>
void mainmenu::marker(const char* key, Action&& action) {
  if (prefs().hasKey(key)) return;
  action();
  prefs().setInt(key, 1);
  prefs().save();
}

void mainmenu::addCoins(int amount) { prefs().addInt("totalscore", amount); }

void mainmenu::play() {
  marker("initial1", [&] { setShown(lvl_tutorial, true); });
  showOnly(kLevelPanel, [&] { click(); });
  isplay = false;
}

void mainmenu::back() {
  showOnly(kMainPanel, [&] {
    // The quit panel may have put up this banner, so it is taken down on the way back to the main
    // panel.
    if (auto* a = ads::AdsManager::Instance.get()) a->hideRectBanner();
    click();
  });
  isback = false;
}

void mainmenu::store() {
  showOnly(kGaragePanel, [&] { click(); });
  isStore = false;
}

void mainmenu::backToLVs() {
  showOnly(kLevelPanel, [&] { click(); });
  isBckLvls = false;
}

void mainmenu::quit() {
  showOnly(kQuitPanel, [&] {
    click();
    // The ads belong to the opening of the quit panel, and any "Removeads" value other than 0
    // suppresses them.
    if (prefs().getInt("Removeads") == 0) {
      if (auto* a = ads::AdsManager::Instance.get()) {
        a->showRectBanner();
        a->Levelcomplete();
      }
    }
  });
  isquit = false;
}

void mainmenu::no() {
  click();
  setShown(entry(main_, kMainPanel), true);
  setShown(entry(main_, kLevelPanel), false);
  setShown(entry(main_, kQuitPanel), false);
}

void mainmenu::yes() {
  click();
  engine().quit();
}

// Remembers the level in `lvl`, where the house ads also read it to choose a tip, and moves on to
// the garage. The first selection ever also replaces the level hint with the in-app one.
void mainmenu::lvlSelection(int i) {
  lvl = i;
  setShown(entry(main_, kMainPanel), false);
  setShown(entry(main_, kLevelPanel), false);
  setShown(entry(main_, kQuitPanel), false);
  setShown(entry(main_, kGaragePanel), true);
  click();
  marker("initial2", [&] {
    setShown(lvl_tutorial, false);
    setShown(inapp_tutorial, true);
  });
  prefs().setInt("check", 1);
  for (const char* key : {"car2", "car3", "car4", "car5", "car6", "car7"}) {
    if (prefs().getInt(key) != 1) continue;
    if (auto* garage = lerp_cam_main::Instance.get()) garage->LerpNext();
  }
}

void mainmenu::levelTime(float time) { currentTime = time; }

void mainmenu::laoding_level() {
  setShown(loading, true);
  click();
  if (auto* a = ads::AdsManager::Instance.get()) a->ShowInterstitail();
  // The last tutorial step: it hides the hint that the first bike purchase showed and enables
  // Escape in the menu from then on.
  if (!prefs().hasKey("initial5")) {
    setShown(lets_go, false);
    prefs().setInt("initial5", 1);
    prefs().setInt("ischeck", 1);
    prefs().save();
  }
  // The scene changes three seconds later, which leaves the loading panel on screen in the
  // meantime.
  Invoke("Stay", 3.0f);
}

void mainmenu::Stay() { engine().loadScene(2); }

void mainmenu::show_() {
  // Start schedules this two seconds into the menu; without a live banner object nothing is
  // requested.
  if (auto* banner = ads::AdViewScene::Instance.get()) banner->LoadBanner();
}

void mainmenu::turnPage(int step) {
  const int pages = static_cast<int>(lvls_panals.size());
  // With no pages, the wrap below would produce index -1.
  if (pages == 0) return;
  setShown(entry(lvls_panals, selectedGunNo), false);
  setShown(entry(dot5, selectedGunNo), false);
  selectedGunNo += step;
  // Wraps at both ends. With five pages, next from 4 gives 0 and previous from 0 gives 4.
  if (selectedGunNo >= pages) selectedGunNo = 0;
  if (selectedGunNo < 0) selectedGunNo = pages - 1;
  setShown(entry(lvls_panals, selectedGunNo), true);
  setShown(entry(dot5, selectedGunNo), true);
}

void mainmenu::next() { turnPage(1); }

void mainmenu::pre() { turnPage(-1); }

// Pays the tutorial's 500 coins and swaps the offer for the gift panel, whose visibility
// `car_purchese` later checks.
void mainmenu::ok() {
  click();
  addCoins(500);
  setShown(initial_panal, false);
  setShown(reward_500, true);
}

// Only shows the panel; the 30 coins are paid when `ok_dailyreward` closes it.
void mainmenu::claim_dailyreward() {
  click();
  setShown(daily_reward_panal, true);
}

void mainmenu::ok_dailyreward() {
  click();
  addCoins(30);
  setShown(daily_reward_panal, false);
}

void mainmenu::inapp() {
  marker("initial6", [&] {
    setShown(inapp_tutorial, false);
    setShown(initial_panal, true);
  });
}

// Closes the purchase notices that `lerp_cam_main::Buy` opens, and the gift panel as well.
void mainmenu::car_purchese() {
  click();
  const bool giftShown = isShown(reward_500);
  setShown(car_purchase1, false);
  setShown(car_purchase4, false);
  // Returning before the marker matters: closing an ordinary purchase notice must not use up
  // "initial8", or the store hint would never follow the gift.
  if (!giftShown) return;
  marker("initial8", [&] {
    setShown(reward_500, false);
    setShown(store_tutorial, true);
  });
}

void mainmenu::leaderBoard() {
  click();
  // The request goes through the platform, where `ScoreScreens` installs its hooks, so the menu
  // needs no reference to those panels.
  engine().platform().showLeaderboard();
}

void mainmenu::Achievement() {
  click();
  engine().platform().showAchievements();
}

void mainmenu::rate() {
  click();
  engine().platform().openUrl(rateUrl);
}

void mainmenu::more() {
  click();
  engine().platform().openUrl(moreUrl);
}

void mainmenu::privcy_() {
  click();
  engine().platform().openUrl(privacyUrl);
}

void mainmenu::link(std::string ur) {
  click();
  engine().platform().openUrl(ur);
}

void mainmenu::fbrewrd() {
  // Without a live rewarded-video object the button does nothing. No coins are added here.
  if (auto* video = ads::RewardedVideoAdScene::ins.get()) video->LoadRewardedVideo();
}

}  // namespace menu
