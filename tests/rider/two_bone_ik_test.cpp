// SPDX-License-Identifier: MIT
// The two-bone solver on triangles worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/two_bone_ik.h"

namespace {

void expectNear(glm::vec3 got, glm::vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

struct Case {
  const char* name;
  glm::vec3 root;
  float upper, lower;
  glm::vec3 goal, pole;
  glm::vec3 mid, end;
  bool reached;
};

TEST(TwoBoneIk, HandComputedChains) {
  const Case cases[] = {
      // 3-4-5 triangle: along = (9 - 16 + 25) / 10 = 1.8, height = sqrt(9 - 3.24) = 2.4.
      {"3-4-5 bends towards +y", {0, 0, 0}, 3, 4, {5, 0, 0}, {0, 1, 0}, {1.8f, 2.4f, 0}, {5, 0, 0}, true},
      {"3-4-5 bends towards -z", {0, 0, 0}, 3, 4, {5, 0, 0}, {0, 0, -1}, {1.8f, 0, -2.4f}, {5, 0, 0}, true},
      // The pole's part along the chain is ignored: (1, 1, 0) bends like (0, 1, 0).
      {"pole with a part along the chain", {0, 0, 0}, 3, 4, {5, 0, 0}, {1, 1, 0}, {1.8f, 2.4f, 0}, {5, 0, 0}, true},
      // Offset root, chain along -y (a leg): 0.44 + 0.44 to a goal 0.6 below and 0.3 ahead.
      // d = sqrt(0.45) = 0.67082, along = d / 2, height = sqrt(0.1936 - 0.1125) = 0.28478.
      {"leg to a peg", {1, 2, 3}, 0.44f, 0.44f, {1, 1.4f, 3.3f}, {0, 0, 1},
       glm::vec3(1, 2, 3) + glm::vec3(0, -0.6f, 0.3f) * 0.5f +
           glm::normalize(glm::vec3(0, 0.3f, 0.6f)) * std::sqrt(0.1936f - 0.1125f),
       {1, 1.4f, 3.3f}, true},
      // Out of reach: straight towards the goal, ending at the full length.
      {"goal too far", {0, 0, 0}, 3, 4, {10, 0, 0}, {0, 1, 0}, {3, 0, 0}, {7, 0, 0}, false},
      // Too close for unequal bones: folded to |3 - 1| = 2, elbow on the axis beyond the end.
      {"goal too near", {0, 0, 0}, 3, 1, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {2, 0, 0}, false},
      // Pole parallel to the chain: some perpendicular is used, the lengths still hold (checked below).
  };
  for (const Case& c : cases) {
    sky::TwoBoneSolution s = sky::solveTwoBone(c.root, c.upper, c.lower, c.goal, c.pole);
    expectNear(s.mid, c.mid, c.name);
    expectNear(s.end, c.end, c.name);
    EXPECT_EQ(s.reached, c.reached) << c.name;
    EXPECT_NEAR(glm::length(s.mid - c.root), c.upper, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(s.end - s.mid), c.lower, 1e-4f) << c.name;
  }
}

TEST(TwoBoneIk, DegeneratePolesKeepTheBoneLengths) {
  struct Degenerate {
    const char* name;
    glm::vec3 goal, pole;
    float upper, lower;
  } cases[] = {
      {"pole along the chain", {5, 0, 0}, {1, 0, 0}, 3, 4},
      {"zero pole", {5, 0, 0}, {0, 0, 0}, 3, 4},
      {"goal on the root", {0, 0, 0}, {0, 0, 1}, 0.3f, 0.3f},
  };
  for (const auto& c : cases) {
    sky::TwoBoneSolution s = sky::solveTwoBone({0, 0, 0}, c.upper, c.lower, c.goal, c.pole);
    EXPECT_TRUE(std::isfinite(s.mid.x) && std::isfinite(s.mid.y) && std::isfinite(s.mid.z)) << c.name;
    EXPECT_NEAR(glm::length(s.mid), c.upper, 1e-4f) << c.name;
    EXPECT_NEAR(glm::length(s.end - s.mid), c.lower, 1e-4f) << c.name;
  }
}

TEST(TwoBoneIk, BoneAimTurnsMinusYOntoTheBone) {
  struct Aim {
    glm::vec3 down, front, wantFront;
  } cases[] = {
      {{0, -1, 0}, {0, 0, 1}, {0, 0, 1}},   // hanging: no turn
      {{0, 0, 1}, {0, 1, 0}, {0, 1, 0}},    // pointing forward, facing up
      {{0, 0, 2}, {0, 1, 1}, {0, 1, 0}},    // front's part along the bone dropped, length ignored
      {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    glm::quat q = sky::boneAim(c.down, c.front);
    expectNear(q * glm::vec3(0, -1, 0), glm::normalize(c.down), "down");
    expectNear(q * glm::vec3(0, 0, 1), c.wantFront, "front");
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
}

}  // namespace
