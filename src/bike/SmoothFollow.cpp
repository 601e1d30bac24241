// SPDX-License-Identifier: MIT
#include "bike/SmoothFollow.h"

#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace bike {

// Trails a camera behind the tagged player, and separately turns an object away from its target.
// The follow runs in LateUpdate, after the frame's Update calls, and looks the player up afresh
// each time.
void SmoothFollow::LateUpdate() {
  sky::GameObject* player = engine().findWithTag("Player");
  if (!player) return;
  target.reset(&player->transform());
  sky::Transform& bike = player->transform();
  sky::Transform& cam = transform();
  float dt = time().deltaTime;

  float wantedYaw = bike.eulerAngles().y;
  float wantedHeight = bike.position().y + height;
  // The damping times dt is the share of the gap closed this frame: 3 at 0.02 s closes 6 %. At 0
  // the yaw stays as it is.
  float yaw = sky::lerpAngle(cam.eulerAngles().y, wantedYaw, rotationDamping * dt);
  float currentHeight = sky::lerp(cam.position().y, wantedHeight, heightDamping * dt);
  glm::quat rotation = sky::euler(0, yaw, 0);
  glm::vec3 wanted = bike.position() - rotation * glm::vec3(0, 0, 1) * distance;
  glm::vec3 p = isStore ? cam.position() + (wanted - cam.position()) * 0.4f : wanted;
  // Height has its own damping, so it replaces the one computed above in both modes.
  p.y = currentHeight;
  cam.setPosition(p);
  cam.lookAt(bike.position(), {0, 1, 0});
}

void RearLookAt::Update() {
  sky::Transform* t = target.get();
  if (!t) return;
  glm::vec3 direction = transform().localPosition() - t->localPosition() + position;
  if (glm::dot(direction, direction) < 1e-12f) return;  // no direction to look along
  transform().setLocalRotation(sky::lookRotation(direction, {0, 1, 0}));
}

}  // namespace bike
