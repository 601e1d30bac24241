// SPDX-License-Identifier: MIT
// The wheels' own sphere sweep against triangles, compared with Bullet's sweep of the same
// sphere through a world holding the same triangles as a mesh.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/sphere_sweep.h"

namespace {

using sky::physics_detail::SphereSweepHit;
using sky::physics_detail::sweepSphereTriangle;

// A floor at y = 0 (x and z in -4..4), a step up to y = 0.1 along x = 1 (its riser and top),
// a ramp rising from x = -1 towards -3, and a sliver with no area standing on the floor.
std::vector<btVector3> courseTriangles() {
  // Every three points in a row form one triangle, and both sweeps read the list that way. The
  // sliver's points lie on one line, so it has no face normal and can be met only along its edges
  // or corners.
  std::vector<btVector3> v = {
      {-1, 0, -4}, {1, 0, -4}, {1, 0, 4},  {-1, 0, -4}, {1, 0, 4},  {-1, 0, 4},   // floor
      {1, 0, -4},  {1, 0.1f, -4}, {1, 0.1f, 4}, {1, 0, -4}, {1, 0.1f, 4}, {1, 0, 4},  // riser
      {1, 0.1f, -4}, {4, 0.1f, -4}, {4, 0.1f, 4}, {1, 0.1f, -4}, {4, 0.1f, 4}, {1, 0.1f, 4},  // top
      {-1, 0, -4}, {-1, 0, 4}, {-3, 0.8f, 4}, {-1, 0, -4}, {-3, 0.8f, 4}, {-3, 0.8f, -4},  // ramp
      {0, 0, 2.5f}, {0, 0.3f, 2.5f}, {0, 0.15f, 2.5f},  // sliver
  };
  return v;
}

// The reference side: a bare Bullet collision world with the whole course as one mesh object. It
// is built once and serves every case, as a sweep only queries it.
struct BulletSweep {
  explicit BulletSweep(const std::vector<btVector3>& v) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) mesh.addTriangle(v[i], v[i + 1], v[i + 2]);
    // The shape builds its tree from the mesh here and keeps a pointer to it, so the triangles
    // must be added first and the mesh must outlive the shape.
    shape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
    object.setCollisionShape(shape.get());
    world.addCollisionObject(&object);
    world.updateAabbs();
  }
  bool sweep(const btVector3& from, const btVector3& to, float radius, SphereSweepHit& hit) {
    btSphereShape sphere(radius);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    // Both transforms have the same rotation, so the sphere is only translated.
    world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), cb);
    // On a miss, hit is left as the caller passed it.
    if (!cb.hasHit()) return false;
    hit = {cb.m_closestHitFraction, cb.m_hitPointWorld, cb.m_hitNormalWorld};
    return true;
  }
  // Declaration order matters: members are destroyed in reverse, so the world goes first, while
  // the object, broadphase and dispatcher it refers to still exist, and the shape goes before its
  // mesh.
  btTriangleMesh mesh;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btCollisionObject object;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
};

// Tests each triangle on its own and keeps the smallest fraction, which makes the result
// comparable with Bullet's closest hit over the whole mesh.
bool sweepAll(const std::vector<btVector3>& v, const btVector3& from, const btVector3& to, float radius,
              SphereSweepHit& best) {
  bool any = false;
  best = SphereSweepHit{};
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    SphereSweepHit h;
    // Strictly less: when two triangles tie, as on a shared edge, the first in the list is kept.
    if (sweepSphereTriangle(from, to, radius, &v[i], h) && h.fraction < best.fraction) {
      best = h;
      any = true;
    }
  }
  return any;
}

TEST(SphereSweep, StopsWhereBulletsSweepStops) {
  struct Case {
    const char* name;
    btVector3 from, to;
    float radius;
    bool hits;
  };
  // Straight down, the centre goes from y = 1 to 0.3, which is 0.7 of a 1.5 m sweep: fraction
  // 0.467. The step ends at z = 4, so a 0.3 sphere passing at z = 4.299 still touches it and one
  // at 4.301 does not.
  const Case cases[] = {
      {"straight down on a face", {0, 1, 0}, {0, -0.5f, 0}, 0.3f, true},
      {"slanting onto a face", {-0.4f, 1, 0.3f}, {0.5f, -0.2f, -0.4f}, 0.3f, true},
      {"onto the step's edge", {1.1f, 1, 0}, {1.1f, 0, 0}, 0.3f, true},
      {"rolling into the riser", {0.2f, 0.31f, 0}, {1.4f, 0.31f, 0}, 0.3f, true},
      {"down onto the ramp's start", {-1.2f, 1, 1}, {-1.2f, -0.2f, 1}, 0.35f, true},
      {"onto the floor's far corner", {1.5f, 0.3f, -4.2f}, {0.5f, -0.3f, -4.2f}, 0.3f, true},
      {"a corner from outside", {-1.25f, 0.5f, 4.2f}, {-0.9f, -0.5f, 4.2f}, 0.25f, true},
      {"grazing the step's end", {0, 0.1f, 4.299f}, {2, 0.1f, 4.299f}, 0.3f, true},
      {"just clear of the step's end", {0, 0.1f, 4.301f}, {2, 0.1f, 4.301f}, 0.3f, false},
      {"just clear of the floor", {0.5f, 0.301f, -2}, {0.5f, 0.301f, 2}, 0.3f, false},
      {"onto the sliver's top", {0, 1, 2.5f}, {0, 0.2f, 2.5f}, 0.2f, true},
      {"already touching, heading in", {0, 0.25f, 0}, {0, -0.3f, 0}, 0.3f, true},
      {"already touching, heading out", {0, 0.25f, 0}, {0, 1.0f, 0}, 0.3f, false},
      {"short of the floor", {0, 1, 0}, {0, 0.5f, 0}, 0.3f, false},
  };
  const std::vector<btVector3> tris = courseTriangles();
  BulletSweep bullet(tris);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereSweepHit ours, theirs;
    const bool we = sweepAll(tris, c.from, c.to, c.radius, ours);
    const bool they = bullet.sweep(c.from, c.to, c.radius, theirs);
    // Bullet must match the table before the two sweeps are compared, so a shared mistake cannot
    // pass.
    ASSERT_EQ(they, c.hits);
    ASSERT_EQ(we, they);
    if (!we) continue;
    // Turns fractions into metres, so the tolerance means the same for short and long sweeps.
    const float length = (c.to - c.from).length();
    // Travel along the sweep within a tenth of a millimetre, point and normal alike.
    EXPECT_NEAR(ours.fraction * length, theirs.fraction * length, 1e-4f);
    EXPECT_LT((ours.point - theirs.point).length(), 2e-4f);
    // A dot product of 0.9999 allows about 0.8 degrees between the normals.
    EXPECT_GT(ours.normal.dot(theirs.normal), 0.9999f);
    // Checked separately, because a normal that is too long could pass the dot product test while
    // pointing elsewhere.
    EXPECT_NEAR(ours.normal.length(), 1.0f, 1e-5f);
  }
}

}  // namespace
