// SPDX-License-Identifier: MIT
#include "camera/Viewer.h"

#include <algorithm>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/math/vector.h"

namespace camera {

namespace {

// Steps through a sorted set of models in front of a camera. Start gathers and orders them, next
// and previous move the index with wrap-around, and SetActiveObject saves the model's rotation and
// derives a viewing distance from its bounds. Update then turns the model each frame and eases the
// enabled camera with the greatest depth towards that distance.
sky::Camera* mainCamera(sky::Engine& engine) {
  sky::Camera* best = nullptr;
  // The strict comparison keeps the first camera found when depths tie.
  for (sky::Camera* c : engine.findObjectsOfType<sky::Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

float diagonal(const sky::MeshRenderer& r) {
  glm::vec3 min, max;
  r.worldBounds(min, max);
  return glm::length(max - min);
}

}  // namespace

sky::GameObject* Viewer::current() const {
  if (activeObjectIdx < 0 || activeObjectIdx >= static_cast<int>(objects.size())) return nullptr;
  return objects[activeObjectIdx].get();
}

void Viewer::Start() {
  objects.clear();
  for (sky::GameObject* g : engine().findAllWithTag("ObjectOfInterest")) objects.emplace_back(g);
  // A stable sort keeps models with equal x in the order they were found.
  std::stable_sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
    return a->transform().position().x < b->transform().position().x;
  });
  // An empty set or an index outside it selects nothing.
  if (sky::GameObject* first = current()) SetActiveObject(first);
}

void Viewer::SetActiveObject(sky::GameObject* go) {
  if (!go) return;
  // Restoring comes before the read below: with a single model, previous and go are the same
  // object, and its turned rotation would otherwise be saved as the original.
  if (sky::GameObject* previous = activeObject.get()) previous->transform().setRotation(originalRotation);
  activeObject.reset(go);
  originalRotation = go->transform().rotation();
  size = cameraDistance;
  sky::GameObject* measured = current() ? current() : go;
  auto renderers = measured->getComponentsInChildren<sky::MeshRenderer>(false);
  if (renderers.empty()) return;
  std::sort(renderers.begin(), renderers.end(),
            [](const sky::MeshRenderer* a, const sky::MeshRenderer* b) { return diagonal(*a) > diagonal(*b); });
  // The largest single renderer sets the distance: bounds of 3 by 4 by 12 have a diagonal of 13,
  // so the camera stands 13 m back.
  size = diagonal(*renderers.front());
}

void Viewer::Update() {
  sky::GameObject* model = activeObject.get();
  sky::GameObject* shown = current();
  if (!model || !shown) return;
  sky::Transform& t = model->transform();
  glm::quat turn = sky::angleAxis(turnAnglePerSecond * time().deltaTime, t.up());
  t.setRotation(t.rotation() * turn);
  sky::Camera* cam = mainCamera(engine());
  if (!cam) return;
  sky::Transform& ct = cam->transform();
  // Backs away along the camera's own forward direction; only its position is changed here, never
  // its rotation.
  glm::vec3 viewPoint = shown->transform().position() - ct.forward() * size + cameraOffset;
  ct.setPosition(sky::lerp(ct.position(), viewPoint, time().deltaTime * 5.0f));
}

void Viewer::next() {
  if (objects.empty()) return;
  if (++activeObjectIdx >= static_cast<int>(objects.size())) activeObjectIdx = 0;
  SetActiveObject(objects[activeObjectIdx].get());
}

void Viewer::previous() {
  if (objects.empty()) return;
  // With three models, stepping back from index 0 gives -1 and wraps to 2.
  if (--activeObjectIdx < 0) activeObjectIdx = static_cast<int>(objects.size()) - 1;
  SetActiveObject(objects[activeObjectIdx].get());
}

void Viewer::OnGUI() {
  sky::Gui& gui = engine().gui();
  float w = static_cast<float>(gui.screenWidth()), h = static_cast<float>(gui.screenHeight());
  float bw = w * 0.1f, bh = h * 0.05f, g = h * 0.025f;
  float top = h - h * 0.05f - bh;
  if (gui.button({w * 0.5f + g, top, bw, bh}, "Next")) next();
  if (gui.button({w * 0.5f - g - bw, top, bw, bh}, "Previous")) previous();
}

}  // namespace camera
