// SPDX-License-Identifier: MIT
#include "camera/TouchCam.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace camera {

// Orbits a camera round the player: a drag steers it, and otherwise it turns slowly by itself. GUI
// events set and clear the drag flag, Update refreshes the target, and LateUpdate turns flag and
// input into angles and places the camera. The angles x (yaw) and y (pitch) carry over between
// frames and are kept as state.
void TouchCam::reflect(sky::Reflect<TouchCam>& r) {
  SKY_FIELD(r, target);
  SKY_FIELD(r, distance);
  SKY_FIELD(r, xSpeed);
  SKY_FIELD(r, ySpeed);
  SKY_FIELD(r, yMinLimit);
  SKY_FIELD(r, yMaxLimit);
  SKY_STATE(r, x);
  SKY_STATE(r, y);
  SKY_FIELD(r, rotationSpeed);
  r.op("DefaultCameraPose", &TouchCam::DefaultCameraPose);
  r.op("StartCounting", &TouchCam::StartCounting);
}

bool TouchCam::mobile() const { return engine().platform().isMobile(); }

// Returns false on a mobile device with no finger down and leaves `out` as it was.
bool TouchCam::pointerPosition(glm::vec3& out) const {
  if (mobile()) {
    if (input().touchCount() == 0) return false;
    glm::vec2 p = input().touches()[0].position;
    out = {p.x, p.y, 0.0f};
    return true;
  }
  glm::vec2 p = input().mousePosition();
  out = {p.x, p.y, 0.0f};
  return true;
}

void TouchCam::Start() {
  isDrag = false;
  glm::vec3 e = transform().eulerAngles();
  // The names are crossed: x holds the turn about the Y axis and y the tilt about the X axis.
  x = e.y;
  y = e.x;
  DefaultCameraPose();
}

// Fills only the stored rotation and position; the transform is moved in LateUpdate, which works
// out its own pose.
void TouchCam::DefaultCameraPose() {
  rotation = sky::euler(y, x, 0);
  glm::vec3 centre = target ? target->position() : glm::vec3(0.0f);
  position = rotation * glm::vec3(0, 0, -distance) + centre;
}

void TouchCam::Update() {
  // A second finger ends the drag, so two-finger gestures do not orbit the camera.
  if (mobile() && input().touchCount() >= 2) isDrag = false;
  if (sky::GameObject* player = engine().findWithTag("Player")) target.reset(&player->transform());
}

void TouchCam::OnGUI() {
  if (mobile() && input().touchCount() >= 2) isDrag = false;
  const sky::GuiEvent& e = engine().gui().current();
  switch (e.type) {
    case sky::GuiEventType::MouseDown:
      pointerPosition(mouseDownPosition);
      isMousePressed = true;
      break;
    case sky::GuiEventType::MouseDrag:
      // Stops the countdown left by an earlier release, which would otherwise clear the drag flag
      // again.
      CancelInvoke("StartCounting");
      counter = 0.0f;
      isDrag = true;
      break;
    case sky::GuiEventType::MouseUp:
      isMousePressed = false;
      pointerPosition(mouseUpPosition);
      xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
      yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
      // Both axes must have moved 5 or more for the drag to outlive the release: 30 across and 2
      // down ends it at once. Otherwise the repeating count ends it shortly after.
      if (xMouseMoved < 5.0f || yMouseMoved < 5.0f) isDrag = false;
      else InvokeRepeating("StartCounting", 0.02f, 0.02f);
      break;
    case sky::GuiEventType::Repaint:
      break;
  }
}

void TouchCam::StartCounting() {
  counter += time().deltaTime;
  if (counter > 0.01f) isDrag = false;
}

// Takes off one full turn at most before clamping: 400 becomes 40, but 750 becomes 390.
float TouchCam::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return sky::clamp(angle, min, max);
}

void TouchCam::LateUpdate() {
  sky::Transform* centre = target.get();
  if (!centre) return;
  // Idle turn for this frame, scaled by frame time so its speed does not depend on the frame rate.
  float idle = rotationSpeed * time().deltaTime * xSpeed * 0.02f;
  if (mobile()) {
    if (isDrag) {
      if (input().touchCount() > 0) {
        glm::vec2 d = input().touches()[0].deltaPosition;
        x += d.x * xSpeed * 0.008f;
        y -= d.y * ySpeed * 0.008f;
      }
    } else {
      x += idle;
    }
  } else if (isDrag) {
    x += input().getAxis("Mouse X") * xSpeed * 0.02f;
    y -= input().getAxis("Mouse Y") * ySpeed * 0.02f;
  } else {
    x += idle;
  }
  // The clamped value is stored back, so dragging past a limit builds up no excess to undo.
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  glm::quat rot = sky::euler(y, x, 0);
  // Backing off along the camera's own forward axis keeps the target in the centre of view.
  glm::vec3 pos = rot * glm::vec3(0, 0, -distance) + centre->position();
  transform().setRotation(rot);
  transform().setPosition(pos);
}

}  // namespace camera
