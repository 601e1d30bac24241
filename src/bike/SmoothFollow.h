// SPDX-License-Identifier: MIT
#pragma once
// A lighter follow camera: damped yaw and height behind the bike at a fixed distance.
#include <vector>

#include "platform/core/behaviour.h"

namespace bike {

class SmoothFollow : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::Transform>> targets;  ///< not read by the camera
  bool isStore = false;                 ///< ease the position (40 % a frame) instead of placing it
  sky::Ref<sky::Transform> target;      ///< the bike; replaced every frame by the object tagged "Player"
  float distance = 10.0f;               ///< horizontal distance behind the bike (m)
  float height = 2.0f;                  ///< height above the bike's origin (m)
  float rotationDamping = 0.0f;         ///< yaw follow rate (1/s)
  float heightDamping = 0.0f;           ///< height follow rate (1/s)
  sky::Ref<sky::GameObject> sounds_;    ///< not read by the camera
  static inline sky::Ref<SmoothFollow> ins;

  void Start() override { ins.reset(this); }
  void LateUpdate() override;
  void find_target() {}
  void find() {}

  static void reflect(sky::Reflect<SmoothFollow>& r) {
    SKY_FIELD(r, targets);
    SKY_FIELD(r, isStore);
    SKY_FIELD(r, target);
    SKY_FIELD(r, distance);
    SKY_FIELD(r, height);
    SKY_FIELD(r, rotationDamping);
    SKY_FIELD(r, heightDamping);
    SKY_FIELD(r, sounds_);
    r.op("find_target", &SmoothFollow::find_target);
    r.op("find", &SmoothFollow::find);
  }
};

/// Turns an object so that it faces away from a target, for a rear view.
class RearLookAt : public sky::Behaviour {
 public:
  sky::Ref<sky::Transform> target;
  glm::vec3 position{0.0f};  ///< offset added to the look direction (m)

  void Update() override;

  static void reflect(sky::Reflect<RearLookAt>& r) {
    SKY_FIELD(r, target);
    SKY_FIELD(r, position);
  }
};

}  // namespace bike
