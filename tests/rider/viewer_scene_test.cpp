// SPDX-License-Identifier: MIT
// The bike viewer scene: seven bikes on show, standing still with their riders on.
#include <gtest/gtest.h>

#include <memory>

#include "bike/BikeAnimation.h"
#include "camera/Viewer.h"
#include "camera/register_camera.h"
#include "game/register_game.h"
#include "menu/register_menu.h"
#include "platform/core/content.h"
#include "platform/physics/rigidbody.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

// Loads scene 3 with content, physics and animation installed, lets it run for a second, then
// checks the list held by the scene's Viewer. The wait matters for the height check: a bike that
// physics could move would have had time to leave 0.7.
TEST(ViewerScene, ShowsTheSevenBikesInOrderStandingStill) {
  RiderFixture f;
  f.start();
  sky::installPhysics(*f.engine);
  sky::installAnimation(*f.engine);
  sky::ContentLibrary content(*f.engine, SKY_TEST_CONTENT_DIR);
  f.engine->setContent(&content);
  std::string err;
  ASSERT_TRUE(f.engine->loadSceneNow(3, &err)) << err;
  f.seconds(1.0f);
  auto* viewer = f.engine->findObjectOfType<camera::Viewer>();
  ASSERT_NE(viewer, nullptr);
  // A wrong count ends the test here, because the loop below indexes entries 0 to 6 directly.
  // Names count from one, so entry 0 must be Bike1 and entry 6 Bike7.
  ASSERT_EQ(viewer->objects.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    sky::GameObject* bike = viewer->objects[i].get();
    EXPECT_EQ(bike->name, "Bike" + std::to_string(i + 1));
    EXPECT_NEAR(bike->transform().position().y, 0.7f, 1e-4f);  // kinematic: it does not drop
    EXPECT_TRUE(bike->getComponent<sky::Rigidbody>()->isKinematic);
    auto* rider = bike->getComponentInChildren<bike::BikeAnimation>();
    ASSERT_NE(rider, nullptr);
    EXPECT_NE(rider->player->parent(), nullptr);
  }
  EXPECT_EQ(viewer->activeObject.get(), viewer->objects[0].get());
}

}  // namespace
}  // namespace ridertest
