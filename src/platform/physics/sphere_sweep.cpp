// SPDX-License-Identifier: MIT
#include "platform/physics/sphere_sweep.h"

#include <cfloat>
#include <initializer_list>

namespace sky::physics_detail {

namespace {

// Gap (m) under which the sweep counts as touching, and most advances, as Bullet's sweep.
constexpr float kTouchGap = 0.001f;
constexpr int kMostAdvances = 64;

btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  btVector3 ab = b - a;
  float len2 = ab.length2();
  if (len2 <= 0) return a;
  float s = (p - a).dot(ab) / len2;
  s = s < 0 ? 0 : (s > 1 ? 1 : s);
  return a + ab * s;
}

}  // namespace

btVector3 closestOnTriangle(const btVector3& p, const btVector3 t[3]) {
  const btVector3 &a = t[0], &b = t[1], &c = t[2];
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float sum = va + vb + vc;
  if (!(sum > FLT_MIN)) {
    // A sliver with no area: the nearest of its edges.
    btVector3 best = closestOnSegment(p, a, b);
    for (const btVector3& q : {closestOnSegment(p, b, c), closestOnSegment(p, c, a)})
      if ((q - p).length2() < (best - p).length2()) best = q;
    return best;
  }
  const float denom = 1.0f / sum;
  return a + ab * (vb * denom) + ac * (vc * denom);
}

bool sweepSphereTriangle(const btVector3& from, const btVector3& to, float radius, const btVector3 t[3],
                         SphereSweepHit& hit) {
  const btVector3 motion = to - from;
  if (motion.length2() == 0) return false;
  // Advance the sphere by the gap over the closing speed until the gap is under a millimetre:
  // one step lands on a face, a few close in on an edge or a corner; stepping never passes the
  // first contact, as the gap shrinks no faster than the closing speed says.
  float lambda = 0, last = 0;
  btVector3 centre = from;
  btVector3 q = closestOnTriangle(centre, t);
  btVector3 d = centre - q;
  float len = d.length();
  if (!(len > 0)) return false;  // centre on the triangle: no direction to report
  btVector3 n = d / len;
  float gap = len - radius;
  if (-motion.dot(n) <= FLT_EPSILON) return false;
  for (int i = 0; gap > kTouchGap; ++i) {
    const float closing = -motion.dot(n);
    if (closing <= FLT_EPSILON) return false;  // moving away, or along it
    lambda += gap / closing;
    if (lambda > 1.0f || lambda < 0.0f || lambda <= last) return false;
    last = lambda;
    centre = from + motion * lambda;
    q = closestOnTriangle(centre, t);
    d = centre - q;
    len = d.length();
    if (!(len > 0)) return false;
    n = d / len;
    gap = len - radius;
    if (i + 1 > kMostAdvances) return false;
  }
  hit.fraction = lambda;
  hit.point = q;
  hit.normal = n;
  return true;
}

}  // namespace sky::physics_detail
