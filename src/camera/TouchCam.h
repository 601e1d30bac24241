// SPDX-License-Identifier: MIT
#pragma once
// An orbit camera around the bike, turned by dragging a finger or the mouse;
// between drags it can spin slowly on its own.
#include "platform/core/behaviour.h"

namespace camera {

class TouchCam : public sky::Behaviour {
 public:
  sky::Ref<sky::Transform> target;  ///< orbit centre; replaced every frame by the object tagged "Player"
  float distance = 10.0f;           ///< orbit radius (m)
  float xSpeed = 250.0f;            ///< yaw gain
  float ySpeed = 120.0f;            ///< pitch gain
  float yMinLimit = -20.0f;         ///< lowest pitch (degrees)
  float yMaxLimit = 80.0f;          ///< highest pitch (degrees)
  float x = 0.0f;                   ///< yaw (degrees, not wrapped)
  float y = 0.0f;                   ///< pitch (degrees)
  float rotationSpeed = 0.0f;       ///< idle spin, a multiplier of the yaw gain
  float xx = 0.0f, yy = 0.0f;
  static inline bool isDrag = false;          ///< a drag is turning the camera
  static inline bool isMousePressed = false;  ///< from a press to its release
  float counter = 0.0f;             ///< time accumulated by StartCounting (s)
  glm::vec3 mouseUpPosition{0.0f};  ///< pointer at the last release (px)
  glm::vec3 mouseDownPosition{0.0f};
  float xMouseMoved = 0.0f, yMouseMoved = 0.0f;
  glm::vec3 position{0.0f};         ///< pose computed by DefaultCameraPose
  glm::quat rotation{1, 0, 0, 0};

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnGUI() override;
  void DefaultCameraPose();
  void StartCounting();
  static float ClampAngle(float angle, float min, float max);

  static void reflect(sky::Reflect<TouchCam>& r);

 private:
  bool mobile() const;
  bool pointerPosition(glm::vec3& out) const;  // false when no touch is down on a mobile device
};

}  // namespace camera
