// SPDX-License-Identifier: MIT
#include "bike/BikeCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bike/BikeControl.h"
#include "bike/PoliceLights.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace bike {

namespace {
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
constexpr float kUprightUp = 0.5f;  // the bike's up at most 60 degrees off vertical
constexpr float kTeleport = 10.0f;  // m in one frame: the bike was put back, not ridden there
}  // namespace

void BikeCamera::reflect(sky::Reflect<BikeCamera>& r) {
  SKY_FIELD(r, target);
  SKY_FIELD(r, BikerMan);
  SKY_FIELD(r, smooth);
  SKY_FIELD(r, distance);
  SKY_FIELD(r, height);
  SKY_FIELD(r, Angle);
  SKY_FIELD(r, cameraSwitchView);
  SKY_FIELD(r, BikeUI);
  SKY_FIELD(r, lineOfSightMask);
  SKY_STATE(r, Switch).range(0, std::numeric_limits<int>::max());
  SKY_FIELD(r, clearance);
  SKY_FIELD(r, deckProbe);
  SKY_FIELD(r, holdHeight);
  SKY_FIELD(r, holdRelease);
  r.op("PoliceLightSwitch", &BikeCamera::PoliceLightSwitch);
  r.op("CameraSwitch", &BikeCamera::CameraSwitch);
  r.op("BikeAccelForward", &BikeCamera::BikeAccelForward);
  r.op("BikeAccelBack", &BikeCamera::BikeAccelBack);
  r.op("BikeSteer", &BikeCamera::BikeSteer);
  r.op("BikeHandBrake", &BikeCamera::BikeHandBrake);
  r.op("BikeShift", &BikeCamera::BikeShift);
  r.op("RestBike", &BikeCamera::RestBike);
  r.op("ShowBikeUI", &BikeCamera::ShowBikeUI);
}

void BikeCamera::LateUpdate() {
  sky::GameObject* player = engine().findWithTag("Player");
  if (!player) return;
  target.reset(&player->transform());
  sky::Transform& cam = transform();
  glm::vec3 bikePos = player->transform().position();
  cam.setPosition(bikePos);
  bikeScript.reset(player->getComponent<BikeControl>());
  myRigidbody.reset(player->getComponent<sky::Rigidbody>());

  if (input().getKeyDown("G")) RestBike();
  if (input().getKeyDown("R")) engine().loadScene(engine().loadedSceneIndex());
  if (input().getKeyDown("E")) PoliceLightSwitch();

  if (restTime != 0.0f) restTime = sky::approach(restTime, 0.0f, time().deltaTime);
  BikeControl* bike = bikeScript.get();
  if (!bike) return;  // content promises a controller on the Player; a bare Player only moves the camera
  ShowBikeUI();
  if (auto* camera = getComponent<sky::Camera>())
    camera->fieldOfView = sky::clamp(bike->speed / 10.0f + 60.0f, 60.0f, 90.0f);
  if (input().getKeyDown("C")) nextView();

  // A respawn moves the bike far in one frame: a view held over the old spot must not drift in.
  if (glm::distance(bikePos, lastBikePos_) > kTeleport) holding_ = false;
  lastBikePos_ = bikePos;
  // The pivot is pulled in too: upside down in a loop, 'up' from the bike points through the deck.
  glm::vec3 pivot = pullIn(bikePos, bikePos + glm::vec3(0, height, 0));
  trackDeck(bikePos, pivot);

  glm::vec3 pos = bikePos;
  glm::quat rot = cam.rotation();
  const auto& fixedViews = views();
  if (bike->crash) {
    if (sky::Transform* man = rider()) {
      glm::vec3 look = man->position() - pos;
      if (glm::dot(look, look) > 1e-12f) rot = sky::lookRotation(look, {0, 1, 0});
    }
  } else if (Switch == 0) {
    // Up a loop's wall and over its top the bike's yaw turns half round and back again; the camera
    // keeps the heading the bike had until it is the right way up again instead of swinging round.
    if (!haveYaw_ || player->transform().up().y > kUprightUp) {
      chaseYaw_ = player->transform().eulerAngles().y;
      haveYaw_ = true;
    }
    float yaw = sky::smoothDampAngle(cam.eulerAngles().y, chaseYaw_, yVelocity, smooth,
                                     std::numeric_limits<float>::infinity(), time().deltaTime);
    cam.setEulerAngles({Angle, yaw, 0.0f});
    rot = cam.rotation();
    glm::vec3 direction = rot * glm::vec3(0, 0, -1);
    float d = AdjustLineOfSight(pivot, direction);
    pos = pivot + direction * d;
  } else if (Switch - 1 < static_cast<int>(fixedViews.size())) {
    if (sky::Transform* view = fixedViews[Switch - 1].get()) {
      // Views ride with the bike; one that would stand behind a wall or in a loop's shell comes in.
      pos = pullIn(pivot, view->position());
      rot = sky::nlerp(cam.rotation(), view->rotation(), sky::clamp01(time().deltaTime * 5.0f));
    }
  }
  holdAboveDeck(pos, rot, pivot, bikePos, !bike->crash);
  cam.setRotation(rot);
  cam.setPosition(pos);
}

const std::vector<sky::Ref<sky::Transform>>& BikeCamera::views() const {
  static const std::vector<sky::Ref<sky::Transform>> none;
  if (!cameraSwitchView.empty()) return cameraSwitchView;
  if (BikeControl* bike = bikeScript.get()) return bike->bikeSetting.cameraSwitchView;
  return none;
}

sky::Transform* BikeCamera::rider() const {
  if (sky::Transform* man = BikerMan.get()) return man;
  if (BikeControl* bike = bikeScript.get()) return bike->bikeSetting.bikerMan.get();
  return nullptr;
}

glm::vec3 BikeCamera::pullIn(glm::vec3 from, glm::vec3 to) const {
  auto* world = scene().system<sky::PhysicsWorld>();
  glm::vec3 along = to - from;
  float length = glm::length(along);
  if (!world || lineOfSightMask == 0 || length < 1e-4f) return to;
  glm::vec3 direction = along / length;
  // A sphere the size of the clearance, not a ray: a surface beside the line (a loop's ceiling seen
  // from just under it) would otherwise end up touching the near plane.
  if (auto hit = world->sphereCast(from, clearance, direction, length, lineOfSightMask, myRigidbody.get()))
    return from + direction * hit->distance;
  return to;
}

void BikeCamera::trackDeck(glm::vec3 bikePos, glm::vec3 pivot) {
  auto* world = scene().system<sky::PhysicsWorld>();
  if (!world || lineOfSightMask == 0) {
    falling_ = false;
    return;
  }
  auto hit = world->raycast(bikePos, {0, -1, 0}, deckProbe, lineOfSightMask, myRigidbody.get());
  if (hit && hit->normal.y > 0.5f) {
    onDeck = true;
    deckHeight = hit->point.y;
    deckPivot = pivot;
    falling_ = false;
    return;
  }
  // Below the deck it left and nothing under it: off the edge, not airborne over the course.
  falling_ = onDeck && bikePos.y < deckHeight;
}

void BikeCamera::holdAboveDeck(glm::vec3& pos, glm::quat& rot, glm::vec3 pivot, glm::vec3 bikePos,
                               bool aimAtPivot) {
  float ease = 1.0f - std::exp(-holdRelease * time().deltaTime);
  if (falling_) {
    if (!holding_) holdPos_ = transform().position();  // last frame's pose: no jump as the hold begins
    holding_ = true;
    glm::vec3 want = pos;
    want.y = std::max(want.y, deckHeight + holdHeight);
    // From behind, the deck edge can hide a bike that dropped beside it: slide out over the bike
    // at the held height until the line to it is clear.
    glm::vec3 over(bikePos.x, want.y, bikePos.z);
    for (int k = 0; k <= 8 && !clearLine(want, bikePos); ++k) want = glm::mix(want, over, 0.25f);
    holdPos_ = glm::mix(holdPos_, want, ease);
  } else if (holding_) {
    holdPos_ = glm::mix(holdPos_, pos, ease);  // landed or put back: ease into the view again
    if (glm::distance(holdPos_, pos) < 0.05f) holding_ = false;
  }
  if (!holding_) return;
  pos = pullIn(falling_ ? deckPivot : pivot, holdPos_);
  glm::vec3 look = aimAtPivot ? pivot - pos : (rider() ? rider()->position() - pos : glm::vec3(0.0f));
  if (glm::dot(look, look) > 1e-12f) rot = sky::lookRotation(look, {0, 1, 0});
}

bool BikeCamera::clearLine(glm::vec3 from, glm::vec3 to) const {
  auto* world = scene().system<sky::PhysicsWorld>();
  glm::vec3 along = to - from;
  float length = glm::length(along);
  if (!world || lineOfSightMask == 0 || length < 1e-4f) return true;
  return !world->raycast(from, along / length, length, lineOfSightMask, myRigidbody.get());
}

float BikeCamera::AdjustLineOfSight(glm::vec3 from, glm::vec3 direction) {
  return glm::distance(from, pullIn(from, from + direction * distance));
}

void BikeCamera::ShowBikeUI() {
  BikeControl* bike = bikeScript.get();
  if (!bike) return;
  gearst = bike->currentGear;
  if (!bike->bikeSetting.automaticGear) {
    if (sky::Text* text = BikeUI.GearText.get()) {
      if (bike->NeutralGear) {
        text->color = kWhite;
        text->text = "N";
      } else if (bike->currentGear == 0) {
        text->color = kRed;
        text->text = "R";
      } else {
        text->color = kGreen;
        text->text = std::to_string(gearst);
      }
    }
  }
  thisAngle = sky::clamp(bike->motorRPM / 20.0f - 175.0f, -180.0f, 90.0f);
  // The dashboard: the rev bar fills over the needle's sweep, the nitro bar with the reserve,
  // and the speed reads in km/h (the bike's unit is metres per second times 2.7).
  if (sky::Image* revs = BikeUI.tachometerNeedle.get()) revs->fillAmount = sky::clamp01((thisAngle + 180.0f) / 270.0f);
  if (sky::Image* bar = BikeUI.barShiftGUI.get()) bar->fillAmount = sky::clamp01(bike->powerShift / 100.0f);
  if (sky::Text* speed = BikeUI.speedText.get())
    speed->text = std::to_string(static_cast<int>(bike->speed / 2.7f * 3.6f));
}

void BikeCamera::RestBike() {
  if (restTime != 0.0f) return;
  sky::Rigidbody* body = myRigidbody.get();
  if (!body) return;
  body->addForce({0, 500000, 0}, sky::ForceMode::Force);
  body->moveRotation(sky::euler(0, transform().eulerAngles().y, 0));
  restTime = 2.0f;
}

void BikeCamera::PoliceLightSwitch() {
  sky::Transform* bikeTransform = target.get();
  if (!bikeTransform) return;
  auto* lights = bikeTransform->gameObject().getComponent<PoliceLights>();
  if (!lights) return;
  if (++PLValue > 1) PLValue = 0;
  if (PLValue == 1) lights->activeLight = true;
  if (PLValue == 0) lights->activeLight = false;
}

void BikeCamera::nextView() {
  ++Switch;
  if (Switch > static_cast<int>(views().size())) Switch = 0;
}

void BikeCamera::CameraSwitch() { nextView(); }

void BikeCamera::BikeAccelForward(float amount) {
  if (auto* b = bikeScript.get()) b->accelFwd = amount;
}
void BikeCamera::BikeAccelBack(float amount) {
  if (auto* b = bikeScript.get()) b->accelBack = amount;
}
void BikeCamera::BikeSteer(float amount) {
  if (auto* b = bikeScript.get()) b->steerAmount = amount;
}
void BikeCamera::BikeHandBrake(bool HBrakeing) {
  if (auto* b = bikeScript.get()) b->brake = HBrakeing;
}
void BikeCamera::BikeShift(bool Shifting) {
  if (auto* b = bikeScript.get()) b->shift = Shifting;
}

}  // namespace bike
