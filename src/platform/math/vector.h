// SPDX-License-Identifier: MIT
#pragma once
// Vector helpers for positions, velocities and directions (metres unless noted).
#include <glm/vec3.hpp>

namespace sky {

/// Vectors shorter than this (m) have no usable direction: normalized() returns zero for them.
inline constexpr float minDirectionLength = 1e-5f;

/// v scaled to length 1; the zero vector for v shorter than minDirectionLength.
glm::vec3 normalized(glm::vec3 v);

/// Length of v.
float magnitude(glm::vec3 v);

/// a + (b - a) * clamp01(t).
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t);

/// current moved in a straight line towards target by at most maxDistance; target once within reach.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDistance);

/// Critically damped spring from current towards target over dt seconds (see the scalar
/// smoothDamp); `velocity` (units/s) is carried between calls, maxSpeed (units/s) caps the
/// speed along the line to the target, and the result never passes the target.
glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt);

/// v with its component along `normal` removed; v unchanged for a zero normal.
glm::vec3 projectOnPlane(glm::vec3 v, glm::vec3 normal);

/// Angle in degrees (0..180) between two directions; 0 when either is shorter than minDirectionLength.
float angle(glm::vec3 from, glm::vec3 to);

/// angle(from, to) signed by the turn's sense about `axis`: positive when turning from
/// `from` to `to` is a positive rotation about axis (as yaw +90 turns (0,0,1) to (1,0,0) about y).
float signedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);

}  // namespace sky
