// SPDX-License-Identifier: MIT
#include "menu/lerp_cam_main.h"

#include <algorithm>
#include <string>

#include <spdlog/spdlog.h>

#include "menu/mainmenu.h"
#include "menu/menu_util.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/prefs/pref_store.h"

namespace menu {

// Runs the garage around one shared index, `i`: the arrows change it, and the panels, purchases
// and camera follow it. Moving the selection only raises `isLerp`; Update turns that request into
// a coroutine that moves the camera over many frames. Ownership and coins live in the preference
// store, from which Start rebuilds the look of the bikes already bought. Buying takes two steps,
// Conformation to ask and Buy to check the balance and pay, and both also advance the tutorial
// panels held by `mainmenu`.
void lerp_cam_main::reflect(sky::Reflect<lerp_cam_main>& r) {
  SKY_FIELD(r, transitionDuration);
  SKY_FIELD(r, target);
  SKY_FIELD(r, horsePnl);
  SKY_FIELD(r, locks);
  SKY_FIELD(r, conformsBtn);
  SKY_FIELD(r, playbtn);
  SKY_FIELD(r, horses);
  SKY_FIELD(r, initialPos);
  SKY_FIELD(r, lerpCam);
  SKY_FIELD(r, t_);
  SKY_STATE(r, time);
  SKY_STATE(r, time1);
  SKY_FIELD(r, btnPlay);
  SKY_FIELD(r, btnBuy);
  SKY_FIELD(r, notCoins);
  SKY_FIELD(r, pre);
  SKY_FIELD(r, nxt);
  SKY_FIELD(r, confromPanal);
  SKY_FIELD(r, conformation_btn);
  SKY_FIELD(r, au);
  SKY_FIELD(r, car_change);
  SKY_FIELD(r, btnclick);
  SKY_FIELD(r, nos);
  SKY_FIELD(r, score);
  SKY_STATE(r, timercam);
  r.op("LerpNext", &lerp_cam_main::LerpNext);
  r.op("LerpPreviouse", &lerp_cam_main::LerpPreviouse);
  r.op("Conformation", &lerp_cam_main::Conformation);
  r.op("Buy", &lerp_cam_main::Buy);
  r.op("no_Pnl", &lerp_cam_main::no_Pnl);
  r.op("not_cash", &lerp_cam_main::not_cash);
  r.op("ResetPnl", &lerp_cam_main::ResetPnl);
  r.op("ResetPanals", &lerp_cam_main::ResetPanals);
  r.op("Armor", &lerp_cam_main::Armor);
  r.op("Pluse", &lerp_cam_main::Pluse);
  r.op("car1", &lerp_cam_main::car1);
  r.op("car2", &lerp_cam_main::car2);
  r.op("car3", &lerp_cam_main::car3);
  r.op("car4", &lerp_cam_main::car4);
  r.op("car5", &lerp_cam_main::car5);
  r.op("car6", &lerp_cam_main::car6);
  r.op("car7", &lerp_cam_main::car7);
  r.op("ChangeIndex", &lerp_cam_main::ChangeIndex);
  r.op("ontimerchanger", &lerp_cam_main::ontimerchanger);
}

void lerp_cam_main::Start() {
  // `Instance` lets the menu reach this controller, as `mainmenu::lvlSelection` does to step the
  // selection.
  Instance.reset(this);
  // `i` is static and outlives the scene, so the selection has to be put back to the first bike
  // here.
  ChangeIndex();
  for (int n = 1; n <= 7; ++n) {
    // Store keys count bikes from 1 while the lists count from 0: "car3" belongs to index 2. A
    // bike counts as owned only when its value is exactly 1.
    if (prefs().getInt("car" + std::to_string(n)) != 1) continue;
    ownedLook(n - 1);
    if (n == 1) isLerp = true;
    if (n <= 3) spdlog::debug("{}", i);
  }
}

// An owned bike: play button open, lock and buy button gone.
void lerp_cam_main::ownedLook(int index) {
  setInteractable(entry(playbtn, index), true);
  setShown(entry(locks, index), false);
  setShown(entry(conformsBtn, index), false);
}

void lerp_cam_main::Update() {
  // Read from the store every frame, so coins added elsewhere, such as by the menu's rewards,
  // appear without any notification.
  if (auto* label = score.get()) label->text = std::to_string(prefs().getInt("totalscore"));
  if (isLerp) {
    // Cleared before the coroutine starts, so one request begins one glide and not another on
    // every later frame.
    isLerp = false;
    StartCoroutine(glide());
  }
}

// Each step moves the camera the fraction f = t * frame time of the way from
// `initialPos` to the selected stand. With `initialPos` on the camera itself
// that is f of the remaining way, so the glide eases in.
sky::Task lerp_cam_main::glide() {
  float t = 0.0f;
  for (bool first = true;; first = false) {
    // With `timeScale` 1 and the default duration of 3.5, `t` grows by 1/3.5 per second and
    // reaches 20 after about 70 seconds, which ends the glide.
    if (!first && t >= 20.0f) {
      isLerp = false;
      co_return;
    }
    const sky::Time& clock = sky::Behaviour::time();
    t += clock.deltaTime * (clock.timeScale / transitionDuration);
    const float f = std::clamp(t * clock.deltaTime, 0.0f, 1.0f);
    sky::Transform* from = initialPos.get();
    // The stand is looked up again on each step, so changing the selection during a glide
    // redirects it instead of finishing at the old bike.
    sky::Transform* to = entry(target, i).get();
    sky::GameObject* camera = lerpCam.get();
    if (from && to && camera) {
      glm::quat a = from->rotation();
      glm::quat b = to->rotation();
      // A quaternion and its negative describe the same rotation; flipping one when the dot
      // product is negative keeps the blend from turning the long way.
      if (glm::dot(a, b) < 0.0f) b = -b;  // the short way round
      const glm::vec3 position = glm::mix(from->position(), to->position(), f);
      // A weighted sum of two unit quaternions is generally shorter than unit length, so it is
      // normalised before it is used as a rotation.
      camera->transform().setPositionAndRotation(position, glm::normalize(a * (1.0f - f) + b * f));
    }
    co_await sky::WaitForSeconds{0};
  }
}

void lerp_cam_main::LerpNext() {
  isLerp = true;
  playOnce(au, car_change, 1.0f);
  // At the last stand the index and the panels stay as they are.
  if (i >= static_cast<int>(target.size()) - 1) return;
  setShown(entry(horsePnl, i), false);
  ++i;
  // Hides every panel, not just the previous one, so a panel shown by other code cannot remain
  // beside the new one.
  for (auto& panel : horsePnl) setShown(panel, false);
  setShown(entry(horsePnl, i), true);
  setInteractable(pre, true);
  if (i == 4) setInteractable(nxt, false);
}

void lerp_cam_main::LerpPreviouse() {
  isLerp = true;
  playOnce(au, car_change, 1.0f);
  setShown(entry(horsePnl, i), false);
  --i;
  // Stepping back from index 0 gives -1, which wraps to the last panel: with seven panels the
  // selection becomes 6.
  if (i < 0) {
    i = static_cast<int>(horsePnl.size()) - 1;
    setShown(entry(horsePnl, i), true);
    return;
  }
  setShown(entry(horsePnl, i), true);
  setInteractable(nxt, true);
  if (i == 0) setInteractable(pre, false);
}

// Only asks the question; the balance is checked in Buy. The first time ever, it also moves the
// tutorial from the store hint to the "yes" hint, and "initial3" keeps that from repeating.
void lerp_cam_main::Conformation() {
  playOnce(au, btnclick, 1.0f);
  setShown(confromPanal, true);
  if (prefs().hasKey("initial3")) return;
  if (auto* m = mainmenu::ins.get()) {
    setShown(m->store_tutorial, false);
    setShown(m->yes_tutorial, true);
  }
  prefs().setInt("initial3", 1);
  prefs().save();
}

void lerp_cam_main::Buy() {
  playOnce(au, nos, 1.0f);
  const int balance = prefs().getInt("totalscore");
  // The range tests come first because they guard the index into `kPrices`. A balance equal to the
  // price is enough: 400 coins buy the first bike and leave 0.
  if (i < 0 || i > 6 || balance < kPrices[i]) {
    // The confirmation has had its answer: only the notice stays, and its OK leaves the garage clear.
    setShown(confromPanal, false);
    setShown(notCoins, true);
    return;
  }
  auto* m = mainmenu::ins.get();
  // The first bike carries the next tutorial step and a one-time purchase notice, each with its
  // own marker. The markers are stored even when no menu object is alive to show the panels.
  if (i == 0) {
    setInteractable(entry(playbtn, 0), true);
    if (!prefs().hasKey("initial4")) {
      if (m) {
        setShown(m->yes_tutorial, false);
        setShown(m->lets_go, true);
      }
      prefs().setInt("initial4", 1);
      prefs().save();
    }
    if (!prefs().hasKey("nine")) {
      prefs().setInt("nine", 1);
      if (m) setShown(m->car_purchase1, true);
      prefs().save();
    }
  }
  // Index 3 is bike 4. "ten", like "nine" above, is also what the achievements screen looks for.
  if (i == 3 && !prefs().hasKey("ten")) {
    prefs().setInt("ten", 1);
    if (m) setShown(m->car_purchase4, true);
    prefs().save();
  }
  setInteractable(entry(playbtn, i), true);
  setShown(confromPanal, false);
  setShown(entry(locks, i), false);
  setShown(entry(conformsBtn, i), false);
  // From here on the number counts from 1: index 3 writes "car4", the ownership that Start reads,
  // and "c4", the key `ready` also sets.
  const std::string number = std::to_string(i + 1);
  prefs().setInt("car" + number, 1);
  prefs().setInt("c" + number, 1);
  prefs().addInt("totalscore", -kPrices[i]);
}

void lerp_cam_main::no_Pnl() {
  playOnce(au, btnclick, 1.0f);
  setShown(confromPanal, false);
}

void lerp_cam_main::not_cash() { setShown(notCoins, true); }

void lerp_cam_main::ResetPnl() {
  playOnce(au, btnclick, 1.0f);
  setShown(notCoins, false);
}

void lerp_cam_main::ResetPanals() {
  for (auto& panel : horsePnl) setShown(panel, false);
  setShown(entry(horsePnl, 0), true);
}

// Toggles the first child of the model's first child. A missing model or child at either level
// makes this do nothing.
void lerp_cam_main::Armor() {
  auto* bike = entry(horses, i).get();
  auto* body = bike ? bike->child(0) : nullptr;
  if (auto* armor = body ? body->child(0) : nullptr) armor->setActive(!armor->activeSelf());
}

// Upgrade keys use the index counted from 0, unlike the "car" keys: "speed" for the third bike is
// stored as "speed2" and "maxspeed2".
void lerp_cam_main::Pluse(std::string btn) {
  const std::string index = std::to_string(i);
  if (prefs().getInt("score") >= 500) {
    // The bar pressed is the selected control (or holds the slider among its children).
    sky::GameObject* pressed = engine().gui().selected.get();
    if (auto* bar = pressed ? pressed->getComponentInChildren<sky::Slider>(true) : nullptr) {
      bar->setValue(bar->value + 5.0f);
      // The value is read back from the bar after the step, so the store matches what the bar
      // holds. The 500 is taken only when a bar was found.
      const int v = static_cast<int>(bar->value);
      prefs().setInt(btn + index, v);
      prefs().setInt("max" + btn + index, v);
      prefs().addInt("score", -500);
    }
  } else {
    setShown(notCoins, true);
    Invoke("ResetPnl", 1.0f);
  }
  spdlog::debug("{}", prefs().getInt("speed" + index));
}

// Takes the bike number, not the index. The seven operations below exist so that each bike has one
// without arguments.
void lerp_cam_main::ready(int bike) {
  playOnce(au, nos, 1.0f);
  prefs().setInt("c" + std::to_string(bike), 1);
}

void lerp_cam_main::car1() { ready(1); }
void lerp_cam_main::car2() { ready(2); }
void lerp_cam_main::car3() { ready(3); }
void lerp_cam_main::car4() { ready(4); }
void lerp_cam_main::car5() { ready(5); }
void lerp_cam_main::car6() { ready(6); }
void lerp_cam_main::car7() { ready(7); }

void lerp_cam_main::ChangeIndex() {
  i = 0;
  spdlog::debug("else");
}

void lerp_cam_main::ontimerchanger() {}

}  // namespace menu
