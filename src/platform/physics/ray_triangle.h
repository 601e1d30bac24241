// SPDX-License-Identifier: MIT
// A ray against one triangle, step for step as Bullet's triangle ray callback computes it (so
// the same hits to the bit), inline for the wheels' rays over the few triangles they hold.
#pragma once

#include <LinearMath/btVector3.h>

namespace sky::physics_detail {

/// Nearest hit so far of a ray from `from` to `to` (two-sided, the normal flipped towards
/// `from`); `fraction` starts at 1.
struct RayTriangleHit {
  float fraction = 1.0f;
  btVector3 normal{0, 0, 0};
  bool hit = false;
};

/// Updates `best` when the ray meets triangle `t` nearer than `best.fraction`.
inline void rayTriangle(const btVector3& from, const btVector3& to, const btVector3 t[3], RayTriangleHit& best) {
  const btVector3 v10 = t[1] - t[0], v20 = t[2] - t[0];
  btVector3 normal = v10.cross(v20);
  const btScalar dist = t[0].dot(normal);
  btScalar distA = normal.dot(from);
  distA -= dist;
  btScalar distB = normal.dot(to);
  distB -= dist;
  if (distA * distB >= btScalar(0.0)) return;  // both ends on one side
  const btScalar projLength = distA - distB;
  const btScalar distance = distA / projLength;
  if (!(distance < best.fraction)) return;
  btScalar edgeTolerance = normal.length2();
  edgeTolerance *= btScalar(-0.0001);  // a ray on an edge hits both triangles sharing it
  btVector3 point;
  point.setInterpolate3(from, to, distance);
  const btVector3 v0p = t[0] - point, v1p = t[1] - point;
  if (btScalar(v0p.cross(v1p).dot(normal)) < edgeTolerance) return;
  const btVector3 v2p = t[2] - point;
  if (btScalar(v1p.cross(v2p).dot(normal)) < edgeTolerance) return;
  if (btScalar(v2p.cross(v0p).dot(normal)) < edgeTolerance) return;
  normal.normalize();
  best.normal = distA <= btScalar(0.0) ? -normal : normal;
  best.fraction = distance;
  best.hit = true;
}

}  // namespace sky::physics_detail
