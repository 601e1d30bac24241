// SPDX-License-Identifier: MIT
#include "platform/math/rotation.h"

#include <cmath>

#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include "platform/math/scalar.h"
#include "platform/math/vector.h"

namespace sky {

namespace {

constexpr glm::vec3 axisX{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 axisY{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 axisZ{0.0f, 0.0f, 1.0f};

// cos(pitch) below this counts as facing straight up or down (pitch within ~0.03 deg of 90):
// roll and yaw then turn about the same axis and cannot be told apart.
constexpr double gimbalCos = 5e-4;

double degreesOf(double radians) { return radians * 180.0 / 3.14159265358979323846; }

float folded360(double degrees) {
  float d = wrap(static_cast<float>(degrees), 360.0f);
  return d >= 360.0f ? 0.0f : d;
}

// b, or -b when that is nearer a: both are the same orientation.
glm::quat nearSide(const glm::quat& a, const glm::quat& b) {
  return glm::dot(a, b) < 0.0f ? -b : b;
}

// Any unit vector at right angles to unit vector v.
glm::vec3 perpendicular(glm::vec3 v) {
  glm::vec3 other = std::fabs(v.x) < 0.9f ? axisX : axisY;
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

glm::quat euler(glm::vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }

glm::quat euler(float x, float y, float z) {
  return angleAxis(y, axisY) * angleAxis(x, axisX) * angleAxis(z, axisZ);
}

glm::vec3 eulerAngles(const glm::quat& q) {
  // With M = Ry(y) Rx(x) Rz(z): M's forward column is (cx sy, -sx, cx cy) and its
  // middle row is (cx sz, cx cz, -sx). Doubles keep the angles sharp near gimbal lock.
  glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  double cosPitch = std::hypot(m[0][1], m[1][1]);
  double pitch = std::atan2(-m[2][1], cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch > gimbalCos) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Roll 0 leaves M = Ry Rx, whose right column is (cy, 0, -sy).
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return {folded360(degreesOf(pitch)), folded360(degreesOf(yaw)), folded360(degreesOf(roll))};
}

glm::quat angleAxis(float degrees, glm::vec3 axis) {
  glm::vec3 unit = normalized(axis);
  if (unit == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(glm::radians(degrees), unit);
}

glm::quat lookRotation(glm::vec3 forwardDir, glm::vec3 upDir) {
  glm::vec3 f = normalized(forwardDir);
  if (f == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 r = normalized(glm::cross(upDir, f));
  if (r == glm::vec3(0.0f)) return fromToRotation(axisZ, f);
  glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
  return slerpUnclamped(a, b, clamp01(t));
}

glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat to = nearSide(a, b);
  float cosTheta = glm::dot(a, to);
  // Nearly equal: the sine below vanishes, and a straight blend is exact enough.
  if (cosTheta > 0.9995f) return glm::normalize(a + (to - a) * t);
  float theta = std::acos(clamp(cosTheta, -1.0f, 1.0f));
  float s = std::sin(theta);
  glm::quat out = a * (std::sin((1.0f - t) * theta) / s) + to * (std::sin(t * theta) / s);
  return glm::normalize(out);
}

glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat to = nearSide(a, b);
  return glm::normalize(a + (to - a) * clamp01(t));
}

glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float total = angle(from, to);
  if (total <= maxDegrees || total == 0.0f) return to;
  return slerpUnclamped(from, to, maxDegrees / total);
}

float angle(const glm::quat& a, const glm::quat& b) {
  // The turn from a to b is inverse(a) * b; atan2 stays exact for tiny angles, acos does not.
  glm::quat d = glm::inverse(a) * b;
  float s = glm::length(glm::vec3(d.x, d.y, d.z));
  return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

glm::quat fromToRotation(glm::vec3 from, glm::vec3 to) {
  glm::vec3 a = normalized(from);
  glm::vec3 b = normalized(to);
  if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  float c = glm::dot(a, b);
  if (c < -0.999999f) return glm::angleAxis(glm::pi<float>(), perpendicular(a));
  // Half-way quaternion: (1 + cos, sin * axis) normalised is the rotation by the full angle.
  glm::vec3 axis = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + c, axis.x, axis.y, axis.z));
}

glm::vec3 forward(const glm::quat& q) { return q * axisZ; }

glm::vec3 up(const glm::quat& q) { return q * axisY; }

glm::vec3 right(const glm::quat& q) { return q * axisX; }

glm::quat inverse(const glm::quat& q) { return glm::inverse(q); }

}  // namespace sky
