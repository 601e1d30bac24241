#include "bike/BikeCamera.h"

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
}  // namespace

void BikeCamera::reflect(sky::Reflect<BikeCamera>& r) {
  r.field("target", &BikeCamera::target)
      .field("BikerMan", &BikeCamera::BikerMan)
      .field("smooth", &BikeCamera::smooth)
      .field("distance", &BikeCamera::distance)
      .field("height", &BikeCamera::height)
      .field("Angle", &BikeCamera::Angle)
      .field("cameraSwitchView", &BikeCamera::cameraSwitchView)
      .field("BikeUI", &BikeCamera::BikeUI)
      .field("lineOfSightMask", &BikeCamera::lineOfSightMask)
      .field("Switch", &BikeCamera::Switch)
      .range(0, std::numeric_limits<int>::max())
      .op("PoliceLightSwitch", &BikeCamera::PoliceLightSwitch)
      .op("CameraSwitch", &BikeCamera::CameraSwitch)
      .op("BikeAccelForward", &BikeCamera::BikeAccelForward)
      .op("BikeAccelBack", &BikeCamera::BikeAccelBack)
      .op("BikeSteer", &BikeCamera::BikeSteer)
      .op("BikeHandBrake", &BikeCamera::BikeHandBrake)
      .op("BikeShift", &BikeCamera::BikeShift)
      .op("RestBike", &BikeCamera::RestBike)
      .op("ShowBikeUI", &BikeCamera::ShowBikeUI);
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

  if (bike->crash) {
    if (sky::Transform* rider = BikerMan.get()) {
      glm::vec3 look = rider->position() - cam.position();
      if (glm::dot(look, look) > 1e-12f) cam.setRotation(sky::lookRotation(look, {0, 1, 0}));
    }
  } else if (Switch == 0) {
    float yaw = sky::smoothDampAngle(cam.eulerAngles().y, player->transform().eulerAngles().y, yVelocity, smooth,
                                     std::numeric_limits<float>::infinity(), time().deltaTime);
    cam.setEulerAngles({Angle, yaw, 0.0f});
    glm::vec3 direction = cam.rotation() * glm::vec3(0, 0, -1);
    glm::vec3 pivot = bikePos + glm::vec3(0, height, 0);
    float d = AdjustLineOfSight(pivot, direction);
    cam.setPosition(pivot + direction * d);
  } else if (Switch - 1 < static_cast<int>(cameraSwitchView.size())) {
    if (sky::Transform* view = cameraSwitchView[Switch - 1].get()) {
      cam.setPosition(view->position());
      cam.setRotation(sky::nlerp(cam.rotation(), view->rotation(), sky::clamp01(time().deltaTime * 5.0f)));
    }
  }
}

float BikeCamera::AdjustLineOfSight(glm::vec3 from, glm::vec3 direction) {
  auto* world = scene().system<sky::PhysicsWorld>();
  if (!world || lineOfSightMask == 0) return distance;
  if (auto hit = world->raycast(from, direction, distance, lineOfSightMask)) return hit->distance;
  return distance;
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
  // The dashboard: the needle turns with the revs, the bar fills with the nitro
  // reserve, and the speed reads in the bike's own unit.
  if (sky::Image* needle = BikeUI.tachometerNeedle.get())
    needle->gameObject().transform().setLocalEulerAngles({0, 0, -thisAngle});
  if (sky::Image* bar = BikeUI.barShiftGUI.get()) bar->fillAmount = sky::clamp01(bike->powerShift / 100.0f);
  if (sky::Text* speed = BikeUI.speedText.get()) speed->text = std::to_string(static_cast<int>(bike->speed));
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
  if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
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
