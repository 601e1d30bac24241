// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <limits>

#include "math/expect.h"
#include "platform/math/rotation.h"
#include "platform/math/vector.h"

namespace sky {
namespace {

using test::near;

// Checks the vector helpers, with the edge cases where a direction is missing: zero vectors, equal
// points and a zero plane normal. The smooth-damp test steps a position by hand and keeps the
// velocity between calls, as the function needs both carried forward. The signed angles are tied
// to euler() and forward(), so the two sets of helpers must agree on which way is positive.
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(Vector, NormalizedAndMagnitude) {
  struct Case {
    glm::vec3 in, want;
  };
  // Lengths too small to give a reliable direction yield zero: 1e-6 falls below the cut-off, 2e-5
  // lies above it and still becomes a unit vector.
  for (Case c : {Case{{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, 0, 0}, {0, 0, 0}}, {{1e-6f, 0, 0}, {0, 0, 0}},
                 {{0, -2e-5f, 0}, {0, -1, 0}}, {{0, 0, -7}, {0, 0, -1}}})
    EXPECT_TRUE(near(normalized(c.in), c.want)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
  EXPECT_FLOAT_EQ(magnitude({3, 0, 4}), 5);
  EXPECT_FLOAT_EQ(magnitude({0, 0, 0}), 0);
}

TEST(Vector, LerpAndMoveTowards) {
  EXPECT_TRUE(near(lerp({0, 0, 0}, {10, -4, 2}, 0.5f), {5, -2, 1}));
  EXPECT_TRUE(near(lerp({0, 0, 0}, {10, -4, 2}, 3), {10, -4, 2}));
  EXPECT_TRUE(near(lerp({1, 1, 1}, {10, -4, 2}, -1), {1, 1, 1}));

  struct Case {
    glm::vec3 from, to;
    float step;
    glm::vec3 want;
  };
  // The step is a distance along the line, not per component: {0, 6, 8} is 10 away, so a step of 5
  // goes halfway to {0, 3, 4}. Equal points give no direction and stay put.
  for (Case c : {Case{{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}}, {{0, 0, 0}, {0, 0, 10}, 10, {0, 0, 10}},
                 {{0, 0, 0}, {0, 6, 8}, 20, {0, 6, 8}}, {{0, 0, 0}, {0, 6, 8}, 5, {0, 3, 4}},
                 {{2, 2, 2}, {2, 2, 2}, 1, {2, 2, 2}}})
    EXPECT_TRUE(near(moveTowards(c.from, c.to, c.step), c.want)) << c.step;
}

TEST(Vector, SmoothDampSettlesOnTarget) {
  const glm::vec3 goal(10, -5, 2);
  glm::vec3 pos(0), velocity(0);
  for (int i = 0; i < 180; ++i) {
    glm::vec3 next = smoothDamp(pos, goal, velocity, 0.3f, inf, 1.0f / 60);
    // Always closing in, never past the goal.
    EXPECT_LE(magnitude(goal - next), magnitude(goal - pos) + 1e-5f);
    // The start is the origin, so goal is also the direction of travel; a negative product would
    // mean the position had gone past.
    EXPECT_GE(glm::dot(goal - next, goal), -1e-4f);
    pos = next;
  }
  EXPECT_TRUE(near(pos, goal, 0.02f));

  // Capped speed: about maxSpeed metres in one second, however far the goal.
  pos = glm::vec3(0);
  velocity = glm::vec3(0);
  for (int i = 0; i < 60; ++i) pos = smoothDamp(pos, {0, 0, 100}, velocity, 0.1f, 2, 1.0f / 60);
  EXPECT_GT(pos.z, 1.5f);
  EXPECT_LE(pos.z, 2.0f);
}

TEST(Vector, ProjectOnPlane) {
  // The normal's length must cancel out: the dot product 4 over the squared length 4 takes away
  // {0, 2, 0} once.
  EXPECT_TRUE(near(projectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}));
  EXPECT_TRUE(near(projectOnPlane({1, 1, 0}, {1, 1, 0}), {0, 0, 0}));
  // A zero normal describes no plane, so the vector comes back unchanged.
  EXPECT_TRUE(near(projectOnPlane({1, 2, 3}, {0, 0, 0}), {1, 2, 3}));
}

TEST(Vector, Angles) {
  struct Case {
    glm::vec3 from, to;
    float want;
  };
  // The last case is an angle of about 1e-4 radians, whose cosine rounds to 1 in a float; an arc
  // cosine would return 0. A zero vector counts as angle 0.
  for (Case c : {Case{{1, 0, 0}, {0, 1, 0}, 90}, {{1, 0, 0}, {3, 0, 0}, 0}, {{1, 0, 0}, {-1, 0, 0}, 180},
                 {{1, 0, 0}, {1, 1, 0}, 45}, {{0, 0, 0}, {1, 0, 0}, 0},
                 {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057296f}})
    EXPECT_NEAR(angle(c.from, c.to), c.want, 1e-4f) << c.want;

  // Signed about an axis with the same sense as a rotation about it.
  EXPECT_NEAR(signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-3f);
  // Swapping the two vectors flips the sign, and so does turning the axis over in the next check.
  EXPECT_NEAR(signedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90, 1e-3f);
  EXPECT_NEAR(signedAngle({0, 0, 1}, {1, 0, 0}, {0, -1, 0}), -90, 1e-3f);
  for (float yaw : {-170.0f, -90.0f, 30.0f, 120.0f})
    EXPECT_NEAR(signedAngle({0, 0, 1}, forward(euler(0, yaw, 0)), {0, 1, 0}), yaw, 1e-3f) << yaw;
}

}  // namespace
}  // namespace sky
