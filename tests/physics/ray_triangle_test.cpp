// SPDX-License-Identifier: MIT
// The wheels' inline ray-triangle test against Bullet's triangle ray callback: the same hits,
// to the bit, so rides do not change with it.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/ray_triangle.h"

namespace {

using sky::physics_detail::RayTriangleHit;
using sky::physics_detail::rayTriangle;

// Feeds the same triangles, in the same order, to rayTriangle and to Bullet's callback, and
// requires equal hit flags, fractions and normals. The fraction returned from reportHit becomes
// Bullet's new limit, so a later triangle counts only if it is nearer. The RayTriangleHit is
// carried across triangles in the same way, so both sides end a case with their nearest hit.
struct BulletRay : btTriangleRaycastCallback {
  using btTriangleRaycastCallback::btTriangleRaycastCallback;
  btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
    normal = n;
    hit = true;
    return fraction;
  }
  btVector3 normal{0, 0, 0};
  bool hit = false;
};

TEST(RayTriangle, HitsWhatBulletsTriangleRayHits) {
  // A floor pair sharing the diagonal (0,0,0)-(1,0,1), a wall, and a tilted sliver.
  const btVector3 tris[][3] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
      {{0, 0, 0}, {1, 0, 1}, {0, 0, 1}},
      {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}},
      {{0.3f, 0.2f, 0.3f}, {0.7f, 0.21f, 0.3f}, {0.5f, 0.2f, 0.300001f}},
  };
  struct Case {
    const char* name;
    btVector3 from, to;
    bool hits;
  };
  // In the wall case the ray crosses x = 2 halfway, at (2, 0.55, 0.45), which is inside the
  // triangle: fraction 0.5.
  const Case cases[] = {
      {"down onto a face", {0.7f, 1, 0.2f}, {0.7f, -1, 0.2f}, true},
      {"up into a face from below", {0.2f, -1, 0.7f}, {0.2f, 1, 0.7f}, true},
      {"down on the shared diagonal", {0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}, true},
      {"down on a corner", {1, 1, 1}, {1, -1, 1}, true},
      {"a hair past an outer edge (within the edge tolerance)", {1.00001f, 1, 0.5f}, {1.00001f, -1, 0.5f}, true},
      {"grazing past an outer edge", {1.001f, 1, 0.5f}, {1.001f, -1, 0.5f}, false},
      {"slanting onto the wall", {1.5f, 0.5f, 0.5f}, {2.5f, 0.6f, 0.4f}, true},
      {"along the floor's plane", {-1, 0, 0.5f}, {3, 0, 0.5f}, false},
      {"starting on the floor", {0.5f, 0, 0.2f}, {0.5f, -1, 0.2f}, false},
      {"short of the floor", {0.5f, 1, 0.2f}, {0.5f, 0.1f, 0.2f}, false},
      {"onto the sliver", {0.5f, 1, 0.3f}, {0.5f, -1, 0.3f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both results start fresh for each case and must outlive the triangle loop, since they hold
    // the nearest hit so far.
    RayTriangleHit ours;
    BulletRay theirs(c.from, c.to);
    for (const auto& t : tris) {
      rayTriangle(c.from, c.to, t, ours);
      // processTriangle takes a pointer to non-const vertices, so it gets a copy.
      btVector3 v[3] = {t[0], t[1], t[2]};
      theirs.processTriangle(v, 0, 0);
    }
    // Bullet is held to the table first; otherwise two matching wrong answers would pass.
    ASSERT_EQ(theirs.hit, c.hits);
    ASSERT_EQ(ours.hit, theirs.hit);
    // After a miss there is no fraction or normal to compare.
    if (!ours.hit) continue;
    EXPECT_EQ(ours.fraction, theirs.m_hitFraction);
    EXPECT_EQ(ours.normal, theirs.normal);
  }
}

}  // namespace
