// SPDX-License-Identifier: MIT
#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr float kTiny = 1e-6f;

// Any unit vector at right angles to unit `v`.
glm::vec3 anyPerpendicular(glm::vec3 v) {
  glm::vec3 a = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(v, a));
}

// Unit part of `v` at right angles to unit `axis`, or any perpendicular when there is none.
glm::vec3 perpendicularPart(glm::vec3 v, glm::vec3 axis) {
  glm::vec3 p = v - axis * glm::dot(v, axis);
  float len = glm::length(p);
  return len > kTiny ? p / len : anyPerpendicular(axis);
}

}  // namespace

TwoBoneSolution solveTwoBone(glm::vec3 root, float upper, float lower, glm::vec3 goal, glm::vec3 pole) {
  TwoBoneSolution s;
  upper = std::max(upper, 0.0f);
  lower = std::max(lower, 0.0f);
  glm::vec3 toGoal = goal - root;
  float dist = glm::length(toGoal);
  glm::vec3 dir = dist > kTiny ? toGoal / dist : perpendicularPart(pole, glm::vec3(0, 1, 0));
  const float longest = upper + lower;
  const float shortest = std::abs(upper - lower);
  s.reached = dist <= longest + kTiny && dist >= shortest - kTiny;
  float d = std::clamp(dist, shortest, longest);
  if (d < kTiny) {  // equal bones folded onto the root
    s.mid = root + perpendicularPart(pole, dir) * upper;
    s.end = root;
    return s;
  }
  // Law of cosines: the elbow's distance along the chain axis, then its height off it.
  float along = (upper * upper - lower * lower + d * d) / (2.0f * d);
  float height = std::sqrt(std::max(upper * upper - along * along, 0.0f));
  s.mid = root + dir * along + perpendicularPart(pole, dir) * height;
  s.end = root + dir * d;
  return s;
}

glm::quat boneAim(glm::vec3 down, glm::vec3 front) {
  float len = glm::length(down);
  glm::vec3 y = len > kTiny ? -down / len : glm::vec3(0, 1, 0);
  glm::vec3 z = perpendicularPart(front, y);
  glm::vec3 x = glm::cross(y, z);
  return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace sky
