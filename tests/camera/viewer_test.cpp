// SPDX-License-Identifier: MIT
// The model viewer: order, wrap-around, sizing and restored rotations.
#include <gtest/gtest.h>

#include "../core/fixture.h"
#include "camera/Viewer.h"
#include "platform/core/camera.h"
#include "platform/core/mesh_renderer.h"
#include "platform/math/rotation.h"

using namespace sky;
using camera::Viewer;

namespace {

// Runs the model viewer on three tagged models, of which only the one at x = -2 has renderers, and
// checks selection, size, spin and camera position. SetUp() builds the camera and the models
// before the viewer and then runs one frame, so a selection is already made when a test body
// starts. The tests change it through clickNext(), which sends pointer events instead of calling
// the viewer.
struct ViewerTest : ::testing::Test, skytest::EngineFixture {
  Viewer* viewer = nullptr;
  std::vector<GameObject*> models;
  void SetUp() override {
    types.add<Viewer>("Viewer");
    start();
    GameObject* cam = engine->scene().createObject("Main Camera");
    cam->addComponent<Camera>();
    // Created out of x order, so creation order cannot pass for the sorted order.
    for (float x : {5.0f, -2.0f, 0.0f}) {
      GameObject* m = engine->scene().createObject("model " + std::to_string(int(x)));
      m->tag = "ObjectOfInterest";
      m->transform().setPosition({x, 0, 0});
      models.push_back(m);
    }
    auto* r = models[1]->addComponent<MeshRenderer>();  // the model at x = -2
    r->localBoundsMin = {-1, -1, -0.5f};
    r->localBoundsMax = {1, 1, 0.5f};
    // A child box with a diagonal of about 0.35, so a size taken from the last renderer or from a
    // sum would not give 3.
    auto* small = engine->scene().createObject("small", models[1])->addComponent<MeshRenderer>();
    small->localBoundsMin = glm::vec3(-0.1f);
    small->localBoundsMax = glm::vec3(0.1f);
    viewer = engine->scene().createObject("viewer")->addComponent<Viewer>();
    frames(1);
  }
  // The button rectangles are worked out here for a 1280 x 720 screen and must agree with the
  // viewer's own layout. With bw = 128, bh = 36 and g = 18, next is hit at x = 722 and previous at
  // x = 558. The GUI point lies 666 from the top, which becomes pixel y = 54 from the bottom.
  void clickNext(bool next) {
    float w = 1280, h = 720, bw = w * 0.1f, bh = h * 0.05f, g = h * 0.025f;
    float left = next ? w * 0.5f + g : w * 0.5f - g - bw;
    glm::vec2 guiPoint{left + bw / 2, h - h * 0.05f - bh / 2};
    glm::vec2 pixel{guiPoint.x, h - guiPoint.y};  // input is bottom-left origin
    engine->input().pointer({PointerAction::Down, pixel, -1});
    engine->input().pointer({PointerAction::Up, pixel, -1});
    frames(1);
  }
};

TEST_F(ViewerTest, OrdersByXAndWrapsBothWays) {
  ASSERT_EQ(viewer->objects.size(), 3u);
  EXPECT_EQ(viewer->objects[0].get(), models[1]);
  EXPECT_EQ(viewer->objects[1].get(), models[2]);
  EXPECT_EQ(viewer->objects[2].get(), models[0]);
  EXPECT_EQ(viewer->activeObject.get(), models[1]);
  clickNext(false);
  EXPECT_EQ(viewer->activeObjectIdx, 2);  // previous from the first wraps to the last
  clickNext(true);
  EXPECT_EQ(viewer->activeObjectIdx, 0);  // next from the last wraps to the first
  clickNext(true);
  EXPECT_EQ(viewer->activeObject.get(), models[2]);
}

TEST_F(ViewerTest, SizeComesFromTheLargestRendererOrTheDefault) {
  EXPECT_NEAR(viewer->size, 3.0f, 1e-4);  // 2 x 2 x 1 box: diagonal 3
  clickNext(true);
  EXPECT_FLOAT_EQ(viewer->size, 15.0f);  // no renderers
}

TEST_F(ViewerTest, LeavingAModelRestoresItsRotation) {
  glm::quat start = viewer->originalRotation;  // as it was when selected, before the first turn
  seconds(1.0f);
  EXPECT_GT(angle(models[1]->transform().rotation(), start), 80.0f);  // about 90 degrees turned
  clickNext(true);
  EXPECT_LT(angle(models[1]->transform().rotation(), start), 1e-3f);
}

TEST_F(ViewerTest, CameraGlidesToTheViewingPoint) {
  seconds(3.0f);
  Camera* cam = engine->findObjectOfType<Camera>();
  glm::vec3 expected = glm::vec3(-2, 0, 0) - cam->transform().forward() * 3.0f + glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::distance(cam->transform().position(), expected), 0, 0.01f);
}

}  // namespace
