// SPDX-License-Identifier: MIT
#include "platform/math/vector.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/math/scalar.h"

namespace sky {

namespace {
constexpr float minSmoothTime = 0.0001f;  // s; matches the scalar spring
// Compared with a squared length, so it stands for a normal about 1e-6 long.
constexpr float minNormalLengthSq = 1e-12f;
}  // namespace

glm::vec3 normalized(glm::vec3 v) {
  float len = magnitude(v);
  if (len < minDirectionLength) return glm::vec3(0.0f);
  return v / len;
}

float magnitude(glm::vec3 v) { return glm::length(v); }

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
  glm::vec3 d = target - current;
  float dist = magnitude(d);
  // The zero test keeps the division below from producing NaN. A negative maxDistance skips the
  // arrival test and moves away from the target: at distance 10 with -2, the result is 12 away.
  if (dist == 0.0f || (maxDistance >= 0.0f && dist <= maxDistance)) return target;
  return current + d / dist * maxDistance;
}

glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt) {
  smoothTime = std::max(minSmoothTime, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  glm::vec3 goal = target;
  glm::vec3 change = current - target;
  float maxChange = maxSpeed * smoothTime;
  float dist = magnitude(change);
  // Shortens the whole vector rather than each axis, so the pull keeps its direction. With
  // maxSpeed 10 and smoothTime 0.5, maxChange is 5, and a gap of 20 is treated as 5.
  if (dist > maxChange) change *= maxChange / dist;
  // The spring works towards this nearer point; `goal` keeps the real target for the overshoot
  // test.
  target = current - change;
  glm::vec3 temp = (velocity + omega * change) * dt;
  // `temp` must be taken from the old velocity before this line replaces it, since the position
  // below uses it too.
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 out = target + (change + temp) * decay;
  // Never pass the goal: stop on it instead of swinging back.
  if (glm::dot(goal - current, out - goal) > 0.0f) {
    out = goal;
    velocity = glm::vec3(0.0f);
  }
  return out;
}

glm::vec3 projectOnPlane(glm::vec3 v, glm::vec3 normal) {
  float lenSq = glm::dot(normal, normal);
  if (lenSq < minNormalLengthSq) return v;
  // Dividing by the squared length lets `normal` have any usable length: v (3,4,0) with normal
  // (0,2,0) gives 8 / 4 = 2, removes (0,4,0) and leaves (3,0,0).
  return v - normal * (glm::dot(v, normal) / lenSq);
}

float angle(glm::vec3 from, glm::vec3 to) {
  if (normalized(from) == glm::vec3(0.0f) || normalized(to) == glm::vec3(0.0f)) return 0.0f;
  // atan2 of |cross| and dot stays exact for nearly parallel vectors, unlike acos.
  return glm::degrees(std::atan2(magnitude(glm::cross(from, to)), glm::dot(from, to)));
}

float signedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
  // A zero dot counts as positive, so exactly opposite directions give +180, not -180.
  return angle(from, to) * sign(glm::dot(axis, glm::cross(from, to)));
}

}  // namespace sky
