// SPDX-License-Identifier: MIT
#pragma once
// Shows the models tagged "ObjectOfInterest" one at a time, left to right,
// turning the current one and easing the main camera to a distance that fits it.
#include <vector>

#include "platform/core/behaviour.h"

namespace camera {

class Viewer : public sky::Behaviour {
 public:
  std::vector<sky::Ref<sky::GameObject>> objects;  ///< the models, sorted by world x
  int activeObjectIdx = 0;
  float cameraDistance = 15.0f;       ///< viewing distance for a model without renderers (m)
  sky::Ref<sky::GameObject> activeObject;
  glm::quat originalRotation{1, 0, 0, 0};
  float turnAnglePerSecond = 90.0f;   ///< degrees per second
  float size = 0.0f;                  ///< viewing distance in use (m)
  glm::vec3 cameraOffset{0, 1, 0};    ///< added to the viewing point (m)

  void Start() override;
  void Update() override;
  void OnGUI() override;
  void SetActiveObject(sky::GameObject* go);

  static void reflect(sky::Reflect<Viewer>& r) {
    SKY_FIELD(r, objects);
    SKY_FIELD(r, activeObjectIdx).range(0, std::numeric_limits<int>::max());
    SKY_FIELD(r, cameraDistance);
    SKY_FIELD(r, turnAnglePerSecond);
    SKY_FIELD(r, cameraOffset);
  }

 private:
  void next();
  void previous();
  sky::GameObject* current() const;
};

}  // namespace camera
