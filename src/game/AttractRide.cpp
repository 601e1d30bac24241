// SPDX-License-Identifier: MIT
#include "game/AttractRide.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeControl.h"
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/prefs/pref_store.h"

namespace game {

void AttractRide::reflect(sky::Reflect<AttractRide>& r) {
  SKY_FIELD(r, course);
  SKY_FIELD(r, bikes);
  SKY_FIELD(r, courseAnchor);
  SKY_FIELD(r, bikeAnchor);
  SKY_FIELD(r, view);
  SKY_FIELD(r, panel);
  SKY_FIELD(r, sun);
  SKY_FIELD(r, courseYaw);
  SKY_FIELD(r, distance);
  SKY_FIELD(r, height);
  SKY_FIELD(r, follow);
  SKY_FIELD(r, lookAhead);
  SKY_FIELD(r, restartBelow);
  SKY_FIELD(r, stuckSeconds);
}

void AttractRide::Start() {
  sky::GameObject* tmpl = course.get();
  sky::GameObject* at = courseAnchor.get();
  if (!tmpl || !at) return;
  built_.reset(engine().instantiate(*tmpl, at->transform().position(), sky::euler(0, courseYaw, 0)));
  if (built_) pilot_.readCourse(*built_);
  if (const sky::KeyAxis* a = keys_.axis("Horizontal")) pilot_.setSteerRamp(a->sensitivity, a->gravity, a->response);
  startRide();
}

void AttractRide::startRide() {
  if (sky::GameObject* old = ridden_.get()) engine().destroy(old);
  ridden_.reset();
  pilot_.releaseAll();
  Autopilot::feed(keys_, RiderKeys{}, held_);
  still_ = over_ = 0.0f;
  snap_ = true;
  // The best bike the player has ready, else the first: read only.
  size_t pick = 0;
  for (size_t n = 1; n <= bikes.size(); ++n)
    if (prefs().getInt("c" + std::to_string(n)) == 1) pick = n - 1;
  sky::GameObject* tmpl = pick < bikes.size() ? bikes[pick].get() : nullptr;
  sky::GameObject* at = bikeAnchor.get();
  if (!tmpl || !at) return;
  sky::GameObject* bike = engine().instantiate(*tmpl, at->transform().position(), at->transform().rotation());
  ridden_.reset(bike);
  if (!bike) return;
  // A backdrop is seen, not heard.
  for (auto* s : bike->getComponentsInChildren<sky::AudioSource>(true)) s->setEnabled(false);
  if (auto* c = bike->getComponent<bike::BikeControl>()) {
    c->controlMode = bike::ControlMode::touch;
    c->activeControl = true;
  }
}

void AttractRide::Update() {
  sky::GameObject* bike = ridden_.get();
  auto* c = bike ? bike->getComponent<bike::BikeControl>() : nullptr;
  const float dt = time().deltaTime;
  if (!c || !bikeAnchor) {
    if (built_) startRide();
    return;
  }
  // Over the line, off the deck or wedged: start over.
  const float floor = bikeAnchor->transform().position().y - restartBelow;
  still_ = c->speed < 3.0f ? still_ + dt : 0.0f;
  if (!c->activeControl) over_ += dt;
  if (bike->transform().position().y < floor || still_ > stuckSeconds || over_ > 2.0f) return startRide();
  if (!c->activeControl) return;
  Autopilot::feed(keys_, pilot_.update(*c, dt), held_);
  keys_.updateAxes(dt);
  // The bike reads the on-screen inputs; these are the rider's keys through the same ramp.
  const float v = keys_.getAxis("Vertical");
  c->accelFwd = std::max(0.0f, v);
  c->accelBack = std::min(0.0f, v);
  c->steerAmount = keys_.getAxis("Horizontal");
  c->brake = keys_.getButton("Jump");
  c->shift = keys_.getKey("LeftShift");
  keys_.endFrame();
}

void AttractRide::LateUpdate() {
  sky::GameObject* v = view.get();
  auto* cam = v ? v->getComponent<sky::Camera>() : nullptr;
  if (!cam) return;
  sky::GameObject* p = panel.get();
  const bool shown = !p || p->activeInHierarchy();
  if (cam->enabled() != shown) cam->setEnabled(shown);
  // A sun lights every scene object: off with the ride, so the garage keeps its own lighting.
  if (sky::GameObject* light = sun.get(); light && light->activeSelf() != shown) light->setActive(shown);
  sky::GameObject* bike = ridden_.get();
  if (!bike || !shown) return;
  // Behind and above the bike, smoothed, looking a little ahead of it.
  sky::Transform& b = bike->transform();
  glm::vec3 fwd = b.forward();
  fwd.y = 0.0f;
  if (glm::dot(fwd, fwd) < 1e-6f) fwd = {0, 0, 1};
  fwd = glm::normalize(fwd);
  glm::vec3 wanted = b.position() - fwd * distance + glm::vec3(0, height, 0);
  sky::Transform& t = v->transform();
  const float k = 1.0f - std::exp(-follow * time().deltaTime);
  t.setPosition(snap_ ? wanted : glm::mix(t.position(), wanted, k));
  snap_ = false;
  // Looking well ahead keeps the bike low in the picture, clear of the panel's buttons.
  glm::vec3 look = b.position() + fwd * lookAhead - t.position();
  if (glm::dot(look, look) > 1e-6f) t.setRotation(sky::lookRotation(look, {0, 1, 0}));
}

}  // namespace game
