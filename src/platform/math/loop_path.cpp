// SPDX-License-Identifier: MIT
#include "platform/math/loop_path.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kDeg = kTau / 360.0f;
// Where the heading swings, in degrees round the loop (mirrored over the top). The walls between
// 68 and 112 degrees keep one heading: there the bike stands on end and can neither steer nor
// hold a heading change by its roll.
constexpr float kLowFrom = 10, kLowTo = 68, kHighFrom = 112, kHighTo = 170;
constexpr float kMostAmplitude = 80 * kDeg;  // heading swing that the shift may ask for at most

float smoothStep(float from, float to, float x) {
  float f = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return f * f * (3 - 2 * f);
}

glm::vec3 heading(float psi) { return {std::sin(psi), 0, std::cos(psi)}; }

}  // namespace

float LoopPath::headingShare(float angle) {
  float a = angle / kDeg;
  if (a > 180) a = 360 - a;
  return 0.5f * smoothStep(kLowFrom, kLowTo, a) + 0.5f * smoothStep(kHighFrom, kHighTo, a);
}

LoopPath::LoopPath(float radius, float shift)
    : radius_(std::max(radius, 0.1f)), length_(kTau * radius_ + kLeadIn * radius_) {
  // The exit's sideways offset grows with the swing: find the swing that gives `shift`.
  float lo = 0, hi = kMostAmplitude;
  shift = std::max(shift, 0.0f);
  for (int i = 0; i < 40; ++i) {
    float mid = 0.5f * (lo + hi);
    trace(mid);
    (samples_.back().position.x < shift ? lo : hi) = mid;
  }
  trace(0.5f * (lo + hi));
}

float LoopPath::angleAt(float s) const {
  // Curvature grows smoothly over the lead-in (a smooth step from 0 to 1/radius), so the bike's
  // pitch rate builds up instead of being asked for at once; the lead-out mirrors it.
  const float total = length();
  const float lead = kLeadIn * radius_;
  if (s > 0.5f * total) return kTau - angleAt(total - s);
  if (s < lead) {
    float f = std::max(s, 0.0f) / lead;
    return lead / radius_ * f * f * f * (1 - 0.5f * f);
  }
  return 0.5f * lead / radius_ + (s - lead) / radius_;
}

void LoopPath::trace(float amplitude) {
  amplitude_ = amplitude;
  // The heading turns left (negative) so that over the top, travelling back, the bike moves right.
  auto frame = [&](float s) {
    float angle = angleAt(s);
    float psi = -amplitude * headingShare(angle);
    LoopFrame f;
    f.forward = std::cos(angle) * heading(psi) + glm::vec3(0, std::sin(angle), 0);
    f.right = {std::cos(psi), 0, -std::sin(psi)};
    f.up = glm::cross(f.forward, f.right);
    f.distance = s;
    return f;
  };
  const float h = length() / kSamples;
  glm::vec3 p(0);
  for (int i = 0; i <= kSamples; ++i) {
    float s = h * float(i);
    LoopFrame f = frame(s);
    f.position = p;
    samples_[i] = f;
    // Simpson's rule over the step.
    p += (f.forward + 4.0f * frame(s + 0.5f * h).forward + frame(s + h).forward) * (h / 6);
  }
}

LoopPath::Nearest LoopPath::nearestAround(glm::vec3 p, float u) const {
  Nearest best{u, 1e30f};
  for (float d = -2.0f; d <= 6.0f; d += 0.25f) {
    const float v = std::clamp(u + d / length_, 0.0f, 1.0f);
    const float gap = glm::distance(at(v).position, p);
    if (gap < best.distance) best = {v, gap};
  }
  return best;
}

LoopFrame LoopPath::at(float u) const {
  float x = std::clamp(u, 0.0f, 1.0f) * float(kSamples);
  int i = std::min(static_cast<int>(x), kSamples - 1);
  float t = x - float(i);
  const LoopFrame &a = samples_[i], &b = samples_[i + 1];
  LoopFrame f;
  f.position = glm::mix(a.position, b.position, t);
  f.forward = glm::normalize(glm::mix(a.forward, b.forward, t));
  f.right = glm::normalize(glm::mix(a.right, b.right, t));
  f.up = glm::cross(f.forward, f.right);
  f.distance = glm::mix(a.distance, b.distance, t);
  return f;
}

float LoopPath::plannedEntrySpeed() const {
  constexpr float g = 9.81f;  // m/s²
  return std::sqrt(g * (kTopPull * radius_ + 2.0f * height()));
}

float LoopPath::topHeading() const { return -amplitude_ / kDeg; }

}  // namespace sky
