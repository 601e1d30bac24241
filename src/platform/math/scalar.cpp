// SPDX-License-Identifier: MIT
#include "platform/math/scalar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace sky {

namespace {
// Below this the spring's stiffness 2/smoothTime would blow up.
constexpr float minSmoothTime = 0.0001f;
}  // namespace

float clamp(float x, float lo, float hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

float clamp01(float x) { return clamp(x, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return clamp01((v - a) / (b - a));
}

float approach(float current, float target, float maxStep) {
  float d = target - current;
  if (std::fabs(d) <= maxStep) return target;
  return current + sign(d) * maxStep;
}

float wrap(float x, float L) {
  // A zero or negative length has no range to fold into; 0 beats the NaN the formula gives.
  if (!(L > 0.0f)) return 0.0f;
  return clamp(x - std::floor(x / L) * L, 0.0f, L);
}

float repeat(float t, float length) { return wrap(t, length); }

float pingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

float deltaAngle(float a, float b) {
  float d = wrap(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (std::fabs(d) <= maxDelta) return target;
  return approach(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt) {
  smoothTime = std::max(minSmoothTime, smoothTime);
  // Spring of natural frequency omega; exp(-x) by its Pade-like cubic, good to ~0.1% for x < 1.
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float goal = target;
  float maxChange = maxSpeed * smoothTime;
  float change = clamp(current - target, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never pass the goal: stop on it instead of swinging back.
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = 0.0f;
  }
  return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float dt) {
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, maxSpeed,
                    dt);
}

float sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

bool approximately(float a, float b) {
  float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::max(1e-6f * scale, 8.0f * FLT_TRUE_MIN);
}

}  // namespace sky
