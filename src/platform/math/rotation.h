// SPDX-License-Identifier: MIT
#pragma once
// Orientations as unit quaternions, and the game's Euler-angle convention.
//
// Axes: y is up, z is forward, x is right: forward = q * (0,0,1), up = q * (0,1,0),
// right = q * (1,0,0). With those three drawn as right/up/forward on screen the frame
// is left-handed, while the arithmetic is GLM's ordinary right-handed rotation
// (glm::angleAxis): a positive angle turns y towards z about x, z towards x about y,
// and x towards y about z. So yaw +90 turns forward (0,0,1) to (1,0,0), the old right;
// pitch +90 turns forward to (0,-1,0): positive pitch looks down.
//
// Euler angles are degrees (x pitch, y yaw, z roll), applied roll first, then pitch,
// then yaw, each about the fixed parent axes: q = qy * qx * qz on column vectors.
// A product a * b applies b first, in a's local frame.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sky {

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll): qy * qx * qz.
glm::quat euler(glm::vec3 degrees);

/// Rotation from Euler angles in degrees: pitch x, yaw y, roll z.
glm::quat euler(float x, float y, float z);

/// Euler angles in degrees, each in 0..360, with euler(eulerAngles(q)) == q up to sign.
/// Pitch comes from -90..90 (so -10 reads 350); facing straight up or down, roll is 0
/// and the whole turn about the vertical goes into yaw.
glm::vec3 eulerAngles(const glm::quat& q);

/// Rotation by `degrees` about `axis` (need not be unit length); identity for a zero axis.
glm::quat angleAxis(float degrees, glm::vec3 axis);

/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// Identity for a zero forward; when forward is parallel to up, the shortest turn from (0,0,1).
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});

/// Spherical blend from a to b by clamp01(t), the short way round.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);

/// Spherical blend from a to b by t, unrestricted, the short way round.
glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t);

/// Normalised linear blend by clamp01(t), the short way round: cheaper than slerp, uneven speed.
glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t);

/// `from` turned towards `to` by at most maxDegrees; `to` once within reach.
glm::quat rotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

/// Angle in degrees (0..180) of the smallest turn between orientations a and b.
float angle(const glm::quat& a, const glm::quat& b);

/// Shortest rotation turning direction `from` onto direction `to`; identity if either is zero.
glm::quat fromToRotation(glm::vec3 from, glm::vec3 to);

/// q * (0,0,1).
glm::vec3 forward(const glm::quat& q);

/// q * (0,1,0).
glm::vec3 up(const glm::quat& q);

/// q * (1,0,0).
glm::vec3 right(const glm::quat& q);

/// The rotation undoing q.
glm::quat inverse(const glm::quat& q);

}  // namespace sky
