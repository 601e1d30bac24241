// SPDX-License-Identifier: MIT
// When the bike's effects fire on the riding test ground: dust after a drop from a height but not
// after a hop, sparks for a slide along a surface but not for a knock into it or a slow rub, and a
// tail lamp that flares on the brake.
#include <gtest/gtest.h>

#include "bike/BikeEffects.h"
#include "platform/core/mesh_renderer.h"
#include "platform/physics/collision.h"
#include "ride_fixture.h"

namespace {

struct EffectsTest : biketest::RideFixture, ::testing::Test {
  bike::BikeEffects* fx = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(load());
    fx = bike->gameObject().getComponent<bike::BikeEffects>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->dust.get(), nullptr);
    ASSERT_NE(fx->sparks.get(), nullptr);
    ride(1.0f);  // settle on the ground after the spawn
  }
};

TEST_F(EffectsTest, ADropRaisesDustWhereTheWheelsComeDownAHopDoesNot) {
  struct Case {
    float height;  // m above the resting position
    bool dust;
  };
  // 0.2 m: about 0.18 s in the air, long enough to count, but it lands at about 2 m/s.
  const Case cases[] = {{0.2f, false}, {2.5f, true}};
  for (const Case& c : cases) {
    fx->dust->pendingBurst = 0;
    place(glm::vec3(0, 0.75f + c.height, 0));
    ride(1.5f);
    if (!c.dust) {
      EXPECT_EQ(fx->dust->pendingBurst, 0) << c.height << " m";
      continue;
    }
    EXPECT_GT(fx->dust->pendingBurst, 0) << c.height << " m";
    EXPECT_LE(fx->dust->pendingBurst, fx->maxDust);
    // At the contact on the ground (deck top at y = 0), between the wheels, blowing upwards.
    const glm::vec3 at = fx->dust->transform().position();
    EXPECT_NEAR(at.y, 0.0f, 0.1f);
    EXPECT_LT(std::abs(at.z - root().position().z), 1.0f);
    EXPECT_GT(fx->dust->transform().forward().y, 0.9f);
  }
}

TEST_F(EffectsTest, SparksFlyOnlyForAFastSlideAlongTheSurface) {
  struct Case {
    const char* what;
    glm::vec3 relativeVelocity;  // m/s, the other side's velocity minus the bike's
    bool sparks;
  };
  const Case cases[] = {
      {"fast slide", {0, -1, -12}, true},
      {"straight into it", {0, -12, 0}, false},
      {"slow rub", {0, 0, -2}, false},
  };
  for (const Case& c : cases) {
    fx->sparks->pendingBurst = 0;
    sky::Collision hit;
    hit.relativeVelocity = c.relativeVelocity;
    hit.contacts.push_back({glm::vec3(0.3f, 0.05f, 2.0f), glm::vec3(0, 1, 0)});
    fx->OnCollisionEnter(hit);
    EXPECT_EQ(fx->sparks->pendingBurst > 0, c.sparks) << c.what;
    if (!c.sparks) continue;
    EXPECT_LE(fx->sparks->pendingBurst, fx->maxSparks) << c.what;
    EXPECT_NEAR(glm::distance(fx->sparks->transform().position(), glm::vec3(0.3f, 0.05f, 2.0f)), 0.0f, 1e-4f);
    // Thrown back the way the ground runs past, off the surface.
    const glm::vec3 f = fx->sparks->transform().forward();
    EXPECT_LT(f.z, -0.5f) << c.what;
    EXPECT_GT(f.y, 0.1f) << c.what;
  }
}

TEST_F(EffectsTest, TheTailLampFlaresOnTheBrake) {
  ASSERT_FALSE(fx->lamps.empty());
  sky::MeshRenderer* lamp = fx->lamps[0].get();
  ASSERT_NE(lamp, nullptr);
  hold(1.0f);
  ride(3.0f);
  ASSERT_GT(bike->speed, 30.0f);
  const float cruising = fx->lampLevel();
  const glm::vec4 cruisingColour = lamp->color;
  EXPECT_NEAR(cruising, fx->tailGlow, 0.05f) << "the tail lamp glows dimly while riding on";
  hold(-1.0f);
  ride(0.5f);
  EXPECT_GT(fx->lampLevel(), 0.8f);
  EXPECT_GT(lamp->color.r, cruisingColour.r + 0.3f);
  EXPECT_GT(lamp->color.g, cruisingColour.g) << "a lit lamp has a hot core";
  hold(0.0f);
}

}  // namespace
