// SPDX-License-Identifier: MIT
#include "game/GameController.h"

#include <cmath>
#include <spdlog/spdlog.h>

#include "ads/AdsManager.h"
#include "bike/BikeControl.h"
#include "game/level_tables.h"
#include "menu/mainmenu.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {
// Runs one level: it builds the course chosen by the menu's static level number, advances the
// clock, and switches panels, time scale and sounds for the buttons. Awake seeds the clock; Start
// resets the static flags and publishes the instance that the ad hooks look up. Update polls iswin
// and isLevelFail, so a level ends by setting a flag. Restarting or moving on reloads the scene,
// and the new controller's Start puts the time scale back to 1.
constexpr float kNearlyStopped = 0.0001f;  // time scale behind the pause, failure and continue panels

ads::AdsManager* adManager(sky::Engine& e) { return ads::AdsManager::live(e); }
int level() { return menu::mainmenu::lvl; }
}  // namespace

void GameController::reflect(sky::Reflect<GameController>& r) {
  SKY_FIELD(r, player);
  SKY_FIELD(r, po);
  SKY_FIELD(r, mycar);
  SKY_FIELD(r, ui);
  SKY_FIELD(r, rcc_cam);
  SKY_FIELD(r, wheelGlow);
  SKY_FIELD(r, btnGlow);
  SKY_FIELD(r, timer);
  SKY_FIELD(r, begineer_Reward);
  SKY_FIELD(r, inter_200);
  SKY_FIELD(r, professional_350);
  SKY_FIELD(r, heat_on_wheels150);
  SKY_FIELD(r, load);
  SKY_FIELD(r, win_btns);
  SKY_FIELD(r, watch_video);
  SKY_FIELD(r, circle_image);
  SKY_FIELD(r, loading);
  SKY_FIELD(r, main_menu);
  SKY_FIELD(r, pos);
  SKY_FIELD(r, lvls);
  SKY_FIELD(r, blocks);
  SKY_FIELD(r, cars);
  SKY_FIELD(r, c);
  SKY_FIELD(r, reward);
  SKY_FIELD(r, au);
  SKY_FIELD(r, coinsSound);
  SKY_FIELD(r, btn);
  SKY_FIELD(r, pause_sound);
  SKY_FIELD(r, crntTime);
  SKY_FIELD(r, lvlnotext);
  SKY_FIELD(r, sounds);
  SKY_STATE(r, LevelTime);
  SKY_FIELD(r, target);
  SKY_FIELD(r, bestTime);
  // Each handler is registered under a string separate from the method itself, so renaming a
  // method does not change the name it is reached by.
  r.op("fail", &GameController::fail);
  r.op("pause", &GameController::pause);
  r.op("resume", &GameController::resume);
  r.op("home", &GameController::home);
  r.op("restart", &GameController::restart);
  r.op("next", &GameController::next);
  r.op("steering_", &GameController::steering_);
  r.op("wheel_", &GameController::wheel_);
  r.op("dely", &GameController::dely);
  r.op("win", &GameController::win);
  r.op("level_complete", &GameController::level_complete);
  r.op("bodyCounter", &GameController::bodyCounter);
  r.op("winbtn", &GameController::winbtn);
  r.op("close_begineer", &GameController::close_begineer);
  r.op("Watch_video_yes", &GameController::Watch_video_yes);
  r.op("no_video", &GameController::no_video);
  r.op("reward_video", &GameController::reward_video);
}

// Keeps the start value beside the running clock, because ride times are measured as the
// difference between the two.
void GameController::Awake() {
  LevelTime = menu::mainmenu::currentTime;
  clockStart_ = LevelTime;
}

// Only the first crossing counts, since finishMs_ stays at -1 until then. The subtraction is done
// in double before rounding to milliseconds: a clock started at 1.0 and reading 43.25 gives 42250.
void GameController::lineCrossed() {
  if (finishMs_ >= 0) return;
  finishMs_ = std::lround((static_cast<double>(LevelTime) - clockStart_) * 1000.0);
}

void GameController::Start() {
  if (prefs().getInt("Removeads") == 0)
    if (auto* a = adManager(engine())) a->hideBanner();
  if (auto* t = lvlnotext.get()) t->text = "LEVEL : " + std::to_string(level());
  total = 0;
  ins = this;
  time().timeScale = 1.0f;
  // These flags are static and outlive the scene, so a value left from the previous ride would end
  // this one on its first Update.
  iswin = false;
  isLevelFail = false;
  // The ad manager finishes rewarded videos through this hook, on the main thread.
  ads::AdsManager::onRewardedVideoFinished = [] {
    // The hook captures nothing and looks up the live controller when called, so it holds no
    // pointer to a controller from an earlier scene.
    if (auto* gc = GameController::ins.get()) gc->Watch_video_yes();
  };
  ads::AdsManager::onRewardedVideoSkipped = [] {
    if (auto* gc = GameController::ins.get()) gc->videoNotWatched();
  };
  // One empty slot per level; buildCourse writes slot 0, which exists only because an empty lvls
  // returns on the next line.
  blocks.assign(lvls.size(), {});
  if (lvls.empty()) return;
  buildCourse(level());
}

void GameController::buildCourse(int lvl) {
  // A scripted run can name any level; outside the list there is no course to build.
  if (lvl < 1 || lvl > static_cast<int>(lvls.size())) {
    spdlog::error("level {} has no course (levels are 1 to {}); nothing is built", lvl, lvls.size());
    return;
  }
  // Levels count from 1 and the list from 0, so level 3 takes entry 2.
  sky::GameObject* course = lvls[lvl - 1].get();
  sky::GameObject* anchor = po.get();
  if (!course || !anchor) return;
  sky::GameObject* copy = engine().instantiate(*course, anchor->transform().position(), glm::quat(1, 0, 0, 0));
  blocks[0] = copy;
  // Roll about world z, then pitch about world x, then yaw about world y.
  copy->transform().rotate(courseRotation(lvl), sky::Space::World);
}

void GameController::Update() {
  // Both flags are handled before the clock text is refreshed and the clock advances.
  if (iswin) win();
  if (isLevelFail) fail();
  if (auto* t = crntTime.get()) t->text = clockText(LevelTime);
  // A clock that starts at 0 never moves, which is how an untimed ride stays untimed.
  if (LevelTime > 0.0f) LevelTime += time().deltaTime;
}

// Leaves only panel 1 showing. The ad calls and the hiding of the controls sit behind the
// activeSelf test, so calling this again while the panel is up does not repeat them.
void GameController::fail() {
  for (size_t i = 0; i < main_menu.size(); ++i) {
    sky::GameObject* panel = main_menu[i].get();
    if (!panel) continue;
    if (i != 1) {
      panel->setActive(false);
    } else if (!panel->activeSelf()) {
      panel->setActive(true);
      if (auto* u = ui.get()) u->setActive(false);  // the ride is over; its controls go
      if (auto* a = adManager(engine())) {
        a->Levelcomplete();
        a->showRectBanner();
      }
    }
  }
  time().timeScale = kNearlyStopped;
  // Cleared here so that Update does not call fail again on the next frame.
  isLevelFail = false;
}

void GameController::playOnce(const sky::AudioClip& clip) {
  if (auto* a = au.get()) a->playOneShot(clip, 1.0f);
}

// Switches the three engine sources themselves, leaving the controller's own one-shot source
// untouched, so button sounds still play while the engine is silent. Does nothing when no bike is
// live.
void GameController::engineSounds(bool on) {
  bike::BikeControl* b = bike::BikeControl::ins.get();
  if (!b) return;
  for (auto* s : {b->bikeSounds.IdleEngine.get(), b->bikeSounds.LowEngine.get(), b->bikeSounds.HighEngine.get()})
    if (s) s->setEnabled(on);
}

void GameController::pause() {
  if (auto* a = adManager(engine())) {
    a->Levelcomplete();
    a->showRectBanner();
  }
  playOnce(pause_sound);
  engineSounds(false);
  time().timeScale = kNearlyStopped;
  // The ride controls make way for the pause menu and the banner's place below it.
  if (auto* u = ui.get()) u->setActive(false);
  if (main_menu.size() > 2)
    if (auto* p = main_menu[2].get()) p->setActive(true);
}

// Undoes pause: engine sources, time scale, banner, ride controls and pause panel all go back to
// their riding state.
void GameController::resume() {
  engineSounds(true);
  playOnce(btn);
  time().timeScale = 1.0f;
  if (auto* a = adManager(engine())) a->hideRectBanner();
  if (auto* u = ui.get()) u->setActive(true);
  if (main_menu.size() > 2)
    if (auto* p = main_menu[2].get()) p->setActive(false);
}

void GameController::home() {
  playOnce(btn);
  if (auto* a = adManager(engine())) a->hideRectBanner();
  engine().loadScene(1);
}

void GameController::restart() {
  playOnce(btn);
  if (auto* a = adManager(engine())) a->hideRectBanner();
  // Reloading the current scene rebuilds the same level, since the static level number is
  // unchanged.
  engine().loadScene(engine().loadedSceneIndex());
}

void GameController::next() {
  playOnce(btn);
  // The last level has no successor, so the number is left alone and the player goes home.
  if (level() == kLevelCount) {
    home();
    return;
  }
  if (auto* a = adManager(engine())) a->hideRectBanner();
  if (auto* l = loading.get()) l->setActive(true);
  // Must run before the increment below, while lvl still names the level just finished.
  level_complete();
  menu::mainmenu::lvl += 1;
  engine().loadScene(engine().loadedSceneIndex());
}

// The two style buttons work as a pair: the one left non-interactable marks the current choice,
// and wheel_ sets the opposite state. Either object may be unset or lack a Button, and is then
// skipped.
void GameController::steering_() {
  playOnce(btn);
  if (auto* g = wheelGlow.get())
    if (auto* b = g->getComponent<sky::Button>()) b->interactable = true;
  if (auto* g = btnGlow.get())
    if (auto* b = g->getComponent<sky::Button>()) b->interactable = false;
}

void GameController::wheel_() {
  playOnce(btn);
  if (auto* g = wheelGlow.get())
    if (auto* b = g->getComponent<sky::Button>()) b->interactable = false;
  if (auto* g = btnGlow.get())
    if (auto* b = g->getComponent<sky::Button>()) b->interactable = true;
}

void GameController::dely() { sounds = engine().find("Sounds"); }

}  // namespace game
