// SPDX-License-Identifier: MIT
#include "game/course/finish.h"

#include "bike/BikeControl.h"
#include "game/GameController.h"
#include "game/course/course_util.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace game::course {

namespace {
constexpr float kWinDelay = 2.5f;          // s of game time from the line to the win panel
constexpr float kNearlyStopped = 0.0001f;  // time scale behind the continue offer
}  // namespace

void win::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  sky::GameObject& bikeRoot = entering(other);
  GameController* gc = GameController::ins.get();
  if (!gc) return;
  // The time is taken at the line: the clock runs on behind the finish, unseen.
  gc->lineCrossed();
  if (auto* u = gc->ui.get()) u->setActive(false);
  auto* control = bikeRoot.getComponent<bike::BikeControl>();
  if (!control) return;
  control->activeControl = false;
  auto* body = bikeRoot.getComponent<sky::Rigidbody>();
  if (!body) return;
  body->setKinematic(true);
  sky::GameObject* cam = engine().findWithTag("cam");
  if (!cam) return;
  if (sky::GameObject* finishView = cam->child(0)) finishView->setActive(true);
  Invoke("win_", kWinDelay);
}

void win::win_() { GameController::iswin = true; }

void fail::OnTriggerEnter(sky::Collider* other) {
  if (!isPlayer(other)) return;
  bike::BikeControl* b = bike::BikeControl::ins.get();
  if (!b) return;
  for (auto* s : {b->bikeSounds.IdleEngine.get(), b->bikeSounds.LowEngine.get(), b->bikeSounds.HighEngine.get()})
    if (s) s->setEnabled(false);
  GameController* gc = GameController::ins.get();
  if (!gc) return;
  if (auto* w = gc->watch_video.get()) w->setActive(true);
  time().timeScale = kNearlyStopped;
}

void check_circls::check() {
  GameController::isLevelFail = true;
  if (GameController* gc = GameController::ins.get())
    if (auto* w = gc->watch_video.get()) w->setActive(false);
}

}  // namespace game::course
