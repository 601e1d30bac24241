// SPDX-License-Identifier: MIT
#pragma once
// Tolerant comparisons for vectors and orientations in the math tests.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/math/rotation.h"

namespace sky::test {

inline testing::AssertionResult near(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
  glm::vec3 d = glm::abs(a - b);
  if (d.x <= tol && d.y <= tol && d.z <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                     << b.x << ", " << b.y << ", " << b.z << ")";
}

/// Same orientation (q and -q count as equal) within `degrees`.
inline testing::AssertionResult sameTurn(const glm::quat& a, const glm::quat& b,
                                         float degrees = 0.01f) {
  float off = angle(a, b);
  if (off <= degrees) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "orientations differ by " << off << " degrees";
}

}  // namespace sky::test
