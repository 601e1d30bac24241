// SPDX-License-Identifier: MIT
// Ray casts: nearest hit, layers, the trigger setting, ignoring a body, bad input.
#include <gtest/gtest.h>

#include "physics/physics_fixture.h"

namespace {

using namespace physicstest;

// Casts rays and spheres along +z and checks which collider is reported, and where. wall() centres
// a box 0.2 thick at the given z, so a wall at 10 is met at 9.9. Several tests put something
// nearer that must be passed over (a masked layer, a trigger, an ignored body) in front of the
// expected target, so a filter that fails shows up as the wrong collider. Queries run straight
// after objects are built or changed, with no step() in between.
struct QueryTest : PhysicsFixture {
  sky::BoxCollider* wall(float z, int layer, bool trigger = false) {
    sky::GameObject* g = object("Wall" + std::to_string(z), {0, 0, z});
    g->layer = layer;
    auto* b = add<sky::BoxCollider>(g);
    b->size = {4, 4, 0.2f};
    b->isTrigger = trigger;
    return b;
  }
};

TEST_F(QueryTest, LayerNamesAndMasks) {
  EXPECT_EQ(sky::layerName(0), "Default");
  EXPECT_EQ(sky::layerName(sky::kIgnoreRaycastLayer), "Ignore Raycast");
  // Layer 40 has no bit in a 32-bit mask; its name comes back empty.
  EXPECT_EQ(sky::layerName(40), "");
  sky::setLayerName(9, "Course");
  EXPECT_EQ(sky::layerIndex("Course"), 9);
  EXPECT_EQ(sky::layerIndex("nothing"), -1);
  // The unknown name adds no bit, although its index is -1: the result is 1 + 512 = 513.
  EXPECT_EQ(sky::layerMask({"Default", "Course", "nothing"}), (1 << 0) | (1 << 9));
  EXPECT_EQ(sky::kDefaultRaycastLayers & (1 << 2), 0);
}

TEST_F(QueryTest, NearestHitOnTheMaskedLayers) {
  auto* nearIgnored = wall(5, sky::kIgnoreRaycastLayer);
  auto* farDefault = wall(10, 0);
  auto* farther = wall(15, 8);
  struct Case {
    int mask;
    sky::Collider* expected;
  } cases[] = {
      {sky::kDefaultRaycastLayers, farDefault},
      {sky::kAllLayers, nearIgnored},
      {1 << 8, farther},
      {1 << 4, nullptr},
  };
  for (const Case& c : cases) {
    // The direction has length 2 on purpose: it need not be a unit vector. Mask 1 << 8 has to pass
    // over the walls at 5 and 10 to reach the one at 15.
    auto hit = world->raycast({0, 0, 0}, {0, 0, 2}, 50, c.mask);
    EXPECT_EQ(hit ? hit->collider : nullptr, c.expected) << c.mask;
  }
  auto hit = world->raycast({0, 0, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.9f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 9.9f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  // The nearest wall on the default layers begins at 9.9, beyond a length of 9.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 9.0f));  // too short
}

TEST_F(QueryTest, TriggersAreHitOnlyWhenTheSettingSaysSo) {
  auto* trigger = wall(5, 0, true);
  auto* solid = wall(10, 0);
  auto hit = world->raycast({0, 0, 0}, {0, 0, 1}, 50);
  EXPECT_EQ(hit ? hit->collider : nullptr, solid);
  // The setting applies to the next query; the walls need not be rebuilt.
  world->queriesHitTriggers = true;
  hit = world->raycast({0, 0, 0}, {0, 0, 1}, 50);
  EXPECT_EQ(hit ? hit->collider : nullptr, trigger);
}

TEST_F(QueryTest, IgnoredBodyAndPerChildLayers) {
  sky::GameObject* bike = object("Bike", {0, 0, 5});
  sky::Rigidbody* b = body(bike, 10);
  b->useGravity = false;
  add<sky::BoxCollider>(bike);
  // Local z = -1 puts the shield at world z = 4, between the ray's start and the bike. Both boxes
  // belong to one body, so the layer has to be judged per collider, not per body.
  sky::GameObject* shield = object("Shield", {0, 0, -1}, bike);
  shield->layer = sky::kIgnoreRaycastLayer;
  add<sky::BoxCollider>(shield);
  auto* solid = wall(10, 0);
  auto hit = world->raycast({0, 0, 0}, {0, 0, 1}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), bike);  // the shield child on the ignored layer is skipped
  EXPECT_EQ(hit->rigidbody, b);
  // Passing the body leaves out its colliders, and the ray goes on to the wall behind.
  hit = world->raycast({0, 0, 0}, {0, 0, 1}, 50, sky::kDefaultRaycastLayers, b);
  EXPECT_EQ(hit ? hit->collider : nullptr, solid);
}

TEST_F(QueryTest, BadRaysReportNothing) {
  // A valid ray would hit this wall at 4.9, so an empty result below comes from the bad direction
  // or length.
  wall(5, 0);
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 0}, 50));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, NAN, 1}, 50));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, -1));
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, INFINITY));
}

}  // namespace

namespace {

using namespace physicstest;

TEST_F(QueryTest, SphereCastStopsItsCentreARadiusShortOfTheSurface) {
  // Stands in the way at z = 5 to show that a sphere cast given no mask skips this layer too.
  wall(5, sky::kIgnoreRaycastLayer);
  auto* solid = wall(10, 0);
  // Beside the line but within the radius: a ray misses it, the sphere does not.
  sky::GameObject* post = object("Post", {0.4f, 0, 7});  // spans x 0.3 .. 0.5
  add<sky::BoxCollider>(post)->size = {0.2f, 4, 0.2f};
  // The ray passes 0.3 beside the post and ends before the wall at 9.9.
  EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 9.0f));
  auto hit = world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 50);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), post);
  // Takes the post out so that the next cast gets through to the wall.
  post->setActive(false);
  hit = world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 3}, 50);  // direction need not be unit
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, solid);
  // Distance is how far the centre travels, 9.9 - 0.5 = 9.4, while the point lies on the wall's
  // face.
  EXPECT_NEAR(hit->distance, 9.9f - 0.5f, 1e-2f);
  EXPECT_NEAR(hit->point.z, 9.9f, 1e-2f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  // The sphere's front gets to 9.0 + 0.5 = 9.5, still short of 9.9.
  EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 9.0f));      // too short
  EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 50, 1 << 4));  // layer not in the mask
  EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.0f, {0, 0, 1}, 50));        // no sphere
}

}  // namespace
