// SPDX-License-Identifier: MIT
// GameController's completion sequence, count-up and continue offer.
#include <string>

#include "ads/AdsManager.h"
#include "bike/BikeControl.h"
#include "game/GameController.h"
#include "game/GhostRide.h"
#include "game/best_times.h"
#include "menu/lerp_cam_main.h"
#include <spdlog/spdlog.h>
#include "game/course/checkpoint.h"
#include "game/level_tables.h"
#include "menu/mainmenu.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {
constexpr float kWinButtonsDelay = 1.5f;  // s of game time after the count-up ends
int level() { return menu::mainmenu::lvl; }
}  // namespace

void GameController::win() {
  for (size_t i = 0; i < main_menu.size(); ++i) {
    sky::GameObject* panel = main_menu[i].get();
    if (!panel) continue;
    if (i != 0) {
      panel->setActive(false);
      continue;
    }
    if (panel->activeSelf()) continue;
    panel->setActive(true);
    if (sky::GameObject* s = engine().findWithTag("sound")) s->setActive(false);
    level_complete();
    if (auto* a = ads::AdsManager::live(engine())) {
      a->Levelcomplete();
      a->showRectBanner();
    }
    payReward(level());
    writeMilestones(level());
    recordBestTime(level());
    StartCoroutine("bodyCounter", sky::Arg{total});
  }
  iswin = false;
}

void GameController::recordBestTime(int lvl) {
  // A clock that never ran (start value 0) measured nothing worth keeping.
  if (finishMs_ <= 0) return;
  MedalTargets targets;
  std::string error;
  if (engine().content() && !loadMedalTargets(*engine().content(), lvl, targets, error))
    spdlog::warn("no medals for level {}: {}", lvl, error);
  RunResult r = recordRun(prefs(), lvl, menu::lerp_cam_main::i, finishMs_, targets);
  if (auto* t = bestTime.get()) t->text = runSummary(r);
  if (GhostRide* g = GhostRide::ins.get()) g->rideFinished(finishMs_, r.newBest);
}

void GameController::payReward(int lvl) {
  int r = levelReward(lvl);
  prefs().addInt("totalscore", r);
  total += r;
  if (lvl == 1) is_check = true;
}

void GameController::marker(const std::string& key) {
  if (prefs().hasKey(key)) return;
  prefs().setInt(key, 1);
  prefs().save();
}

void GameController::writeMilestones(int lvl) {
  // A reward marker goes with its level marker, both once.
  auto pair = [this](const char* rewardKey, const char* levelKey) {
    if (prefs().hasKey(levelKey)) return;
    marker(rewardKey);
    marker(levelKey);
  };
  switch (lvl) {
    case 1: pair("reward100", "one"); break;
    case 3: marker("five"); break;
    case 15: marker("six"); break;
    case 16: pair("reward200", "two"); break;
    case 20: pair("reward150", "four"); break;
    case 30: marker("seven"); break;
    case 45: pair("reward350", "three"); break;
    case 47: marker("eight"); break;
    default: break;
  }
}

void GameController::level_complete() {
  if (level() >= prefs().getInt("lvls")) prefs().setInt("lvls", level());
}

sky::Task GameController::bodyCounter(int count) {
  int ee = 0;
  int StartCounter = 0;
  for (;;) {
    // ">=" rather than "==": a count below zero would otherwise climb for ever.
    if (StartCounter >= count) {
      Invoke("winbtn", kWinButtonsDelay);
      co_return;
    }
    if (auto* a = au.get(); a && !a->isPlaying()) a->playOneShot(coinsSound, 1.0f);
    ++StartCounter;
    if (auto* t = reward.get()) t->text = std::to_string(StartCounter);
    ++ee;
    int steps = stepsPerFrame(level());
    if (steps > 0 && ee == steps) {
      ee = 0;
      co_await sky::WaitForSeconds{0};
    }
  }
}

void GameController::winbtn() {
  if (auto* w = win_btns.get()) w->setActive(true);
}

void GameController::close_begineer() {
  for (auto* p : {begineer_Reward.get(), inter_200.get(), professional_350.get(), heat_on_wheels150.get()})
    if (p && p->activeSelf()) p->setActive(false);
}

void GameController::reward_video() {
  // The house video plays inside the running game: hold the countdown so it cannot
  // fail the level while the player is watching.
  if (auto* ring = circle_image.get())
    if (auto* anim = ring->getComponent<sky::Animator>()) anim->setEnabled(false);
  if (auto* a = ads::AdsManager::live(engine())) a->ShowRewardedOrtelADS();
}

void GameController::Watch_video_yes() {
  time().timeScale = 1.0f;
  if (auto* w = watch_video.get()) w->setActive(false);
  engineSounds(true);
  // reward_video held the countdown; let it run again the next time the offer opens.
  if (auto* ring = circle_image.get())
    if (auto* anim = ring->getComponent<sky::Animator>()) anim->setEnabled(true);
  course::spawn* checkpoint = course::spawn::ins.get();
  if (!checkpoint) return;
  if (sky::GameObject* p = checkpoint->player.get())
    if (auto* b = p->getComponent<bike::BikeControl>()) b->resetCarPosition();
}

void GameController::videoNotWatched() {
  // The countdown reward_video held runs on; when it ends the offer is refused, as ever.
  if (auto* w = watch_video.get(); !w || !w->activeInHierarchy()) return;
  if (auto* ring = circle_image.get())
    if (auto* anim = ring->getComponent<sky::Animator>()) anim->setEnabled(true);
}

void GameController::no_video() {
  if (auto* ring = circle_image.get())
    if (auto* anim = ring->getComponent<sky::Animator>()) anim->setEnabled(false);
  if (auto* w = watch_video.get()) w->setActive(false);
  isLevelFail = true;
}

}  // namespace game
