// SPDX-License-Identifier: MIT
// Skid marks on the riding test ground: a bike thrown into a sideways slide lays two strips.
#include <gtest/gtest.h>

#include <memory>

#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/WheelSkidmarks.h"
#include "platform/core/content.h"
#include "platform/physics/rigidbody.h"
#include "rider/rider_fixture.h"

namespace ridertest {
namespace {

TEST(SkidRide, ASidewaysSlideLaysMarksOnTheGround) {
  RiderFixture f;
  f.start();
  sky::installPhysics(*f.engine);
  sky::installAnimation(*f.engine);
  sky::ContentLibrary content(*f.engine, SKY_TEST_CONTENT_DIR);
  f.engine->setContent(&content);
  bike::Skidmarks* marks = nullptr;
  std::string err;
  ASSERT_TRUE(f.engine->loadSceneNow(
      2,
      [&](sky::Scene& s, std::string& e) {
        if (!content.buildSceneFile(s, "scenes/test_ride.json", e)) return false;
        marks = s.createObject("Skidmarks")->addComponent<bike::Skidmarks>();
        return true;
      },
      &err))
      << err;
  auto* control = f.engine->findObjectOfType<bike::BikeControl>();
  ASSERT_NE(control, nullptr);
  f.seconds(1.0f);  // settle on the ground
  EXPECT_EQ(f.engine->scene().findObjectsOfType<bike::WheelSkidmarks>().size(), 2u);
  EXPECT_EQ(marks->numMarks, 0);  // riding straight leaves nothing

  sky::Rigidbody& rb = *control->myRigidbody.get();
  rb.setVelocity(rb.rotation() * glm::vec3(7, 0, 10));  // ~35 degrees of side slip
  f.seconds(0.3f);
  EXPECT_GT(marks->numMarks, 4);
  const int quads = static_cast<int>(marks->mesh()->vertices.size() / 4);
  EXPECT_GT(quads, 0);
  // On the ground (its top is y = 0), lifted by groundOffset.
  for (int i = 0; i < std::min(marks->numMarks, marks->maxMarks); ++i)
    EXPECT_NEAR(marks->skidmarks[static_cast<size_t>(i)].pos.y, marks->groundOffset, 0.05f) << i;
}

}  // namespace
}  // namespace ridertest
