// SPDX-License-Identifier: MIT
// A sphere moving along a segment against single triangles, reporting what Bullet's convex
// sweep of a sphere against a triangle mesh (margin 0) reports: the fraction of the motion at
// which it stops, the touched point on the triangle and the normal from that point to the
// sphere's centre. Used by the wheels' ground look-up on the triangles they already hold.
#pragma once

#include <LinearMath/btVector3.h>

namespace sky::physics_detail {

struct SphereSweepHit {
  float fraction = 1.0f;    // of the motion from `from` to `to`
  btVector3 point{0, 0, 0};   // on the triangle
  btVector3 normal{0, 0, 0};  // unit, from `point` towards the sphere's centre
};

/// The point of triangle `t` nearest to `p`.
btVector3 closestOnTriangle(const btVector3& p, const btVector3 t[3]);

/// Where a sphere of `radius` moving from `from` to `to` stops against triangle `t`. Like
/// Bullet's sweep it advances while the gap exceeds a millimetre, stopping within that gap
/// (exactly at contact on a face), reports a start already touching as fraction 0 when the
/// motion heads into the triangle, and nothing when it heads away.
bool sweepSphereTriangle(const btVector3& from, const btVector3& to, float radius, const btVector3 t[3],
                         SphereSweepHit& hit);

}  // namespace sky::physics_detail
