// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/scalar.h"

namespace sky {
namespace {

// Checks the scalar helpers on tables of inputs and expected results, and the smooth-damp
// functions by running them over time. simulate feeds each result back in as the next value, while
// the velocity lives in the test and is captured by reference, because smoothDamp reads and
// updates it on each call. Infinity is passed as the maximum speed where no cap is wanted.
constexpr float inf = std::numeric_limits<float>::infinity();

// Three inputs and a result; what the inputs mean depends on the function under test. For clamp
// they are value, low and high, for lerp start, end and fraction.
struct Case3 {
  float a, b, c, want;
};

TEST(Scalar, ClampLerpInverseLerp) {
  for (Case3 c : {Case3{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {10, 0, 10, 10}})
    EXPECT_EQ(clamp(c.a, c.b, c.c), c.want) << c.a;
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(clamp01(1.5f), 1.0f);
  // lerp clamps the fraction, and the ends may run downwards: from 4 to -4 at 0.25 is 4 - 8 * 0.25
  // = 2.
  for (Case3 c : {Case3{0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {4, -4, 0.25f, 2}})
    EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.c), c.want) << c.c;
  EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, 2), 20);
  EXPECT_FLOAT_EQ(lerpUnclamped(0, 10, -0.5f), -5);
  // With falling ends, 2.5 between 10 and 0 is (2.5 - 10) / (0 - 10) = 0.75. Equal ends would
  // divide by zero and give 0 instead, wherever the value lies.
  for (Case3 c : {Case3{0, 10, 5, 0.5f}, {0, 10, 20, 1}, {0, 10, -3, 0}, {10, 0, 2.5f, 0.75f},
                  {5, 5, 5, 0}, {5, 5, 9, 0}})
    EXPECT_FLOAT_EQ(inverseLerp(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
}

// The step is given as a positive size and works in both directions; a step that would pass the
// target ends on it.
TEST(Scalar, ApproachStopsOnTarget) {
  // current, target, maxStep, expected
  for (Case3 c : {Case3{0, 10, 3, 3}, {0, 3, 3, 3}, {10, 0, 4, 6}, {0, -2, 2, -2}, {5, 5, 1, 5},
                  {0, 2.5f, 2, 2}, {1, 0, 0.1f, 0.9f}})
    EXPECT_FLOAT_EQ(approach(c.a, c.b, c.c), c.want) << c.a << " -> " << c.b << " by " << c.c;
}

TEST(Scalar, WrapFoldsIntoRange) {
  struct Case {
    float x, L, want;
  };
  // Negative input folds upwards, unlike std::fmod, which keeps the sign: -730 + 3 * 360 = 350.
  for (Case c : {Case{370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {-360, 360, 0}, {0, 360, 0},
                 {359.5f, 360, 359.5f}, {-730, 360, 350}, {7.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}}) {
    EXPECT_NEAR(wrap(c.x, c.L), c.want, 1e-4f) << c.x << " in " << c.L;
    EXPECT_NEAR(repeat(c.x, c.L), c.want, 1e-4f) << c.x << " in " << c.L;
  }
  // Float rounding may land on L itself, never outside 0..L.
  for (float x : {-1e-6f, 1e-6f, -1e-30f, 1e9f, -1e9f}) {
    EXPECT_GE(wrap(x, 360), 0.0f) << x;
    EXPECT_LE(wrap(x, 360), 360.0f) << x;
  }
  // No length to fold into: 0 rather than NaN.
  EXPECT_EQ(wrap(5, 0), 0.0f);
  // A negative length is treated like a zero one.
  EXPECT_EQ(wrap(5, -2), 0.0f);
}

TEST(Scalar, PingPongBounces) {
  struct Case {
    float t, want;
  };
  // With length 2 the pattern repeats every 4: 3 is on the way back at 1, 5.5 is 1.5 into the
  // second round, and -1 mirrors to 1.
  for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5.5f, 1.5f}, {-1, 1}})
    EXPECT_FLOAT_EQ(pingPong(c.t, 2), c.want) << c.t;
  EXPECT_EQ(pingPong(3, 0), 0.0f);
}

TEST(Scalar, AnglesTurnTheShortWay) {
  struct Case {
    float a, b, want;
  };
  // Differences lie above -180 and up to 180 inclusive, so a half turn comes out as +180 whichever
  // way it was written. 190 is shorter as -170.
  for (Case c : {Case{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {0, 190, -170},
                 {90, -270, 0}, {0, 540, 180}, {-720, 45, 45}})
    EXPECT_NEAR(deltaAngle(c.a, c.b), c.want, 1e-4f) << c.a << " -> " << c.b;

  // The result is the start plus a clamped fraction of the short difference and is not folded
  // back: 350 to 10 at 0.5 is 350 + 20 * 0.5 = 360, and a fraction of 2 stops at 370.
  for (Case3 c : {Case3{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 0.5f, 45},
                  {0, 270, 0.5f, -45}, {350, 10, 2, 370}, {350, 10, -1, 350}, {180, 200, 1, 200}})
    EXPECT_NEAR(lerpAngle(c.a, c.b, c.c), c.want, 1e-4f) << c.a << " -> " << c.b << " at " << c.c;

  // Within one step of the target the target is returned as written: 350 to 10 by 30 gives 10, not
  // 370, and 723, only 3 degrees from 0, comes back as 723.
  for (Case3 c : {Case3{350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {10, 350, 20, 350},
                  {0, 723, 5, 723}, {0, 90, 90, 90}})
    EXPECT_NEAR(moveTowardsAngle(c.a, c.b, c.c), c.want, 1e-4f) << c.a << " -> " << c.b;
}

TEST(Scalar, SignAndApproximately) {
  struct Case {
    float x, want;
  };
  // Zero counts as positive, and so does negative zero.
  for (Case c : {Case{0, 1}, {-0.0f, 1}, {2, 1}, {-3, -1}, {-1e-30f, -1}})
    EXPECT_EQ(sign(c.x), c.want) << c.x;
  EXPECT_TRUE(approximately(1, 1 + 1e-7f));
  EXPECT_TRUE(approximately(0, 0));
  // The tolerance grows with the values: 0.5 is negligible beside a million, while 1e-7 is not
  // negligible beside 0.
  EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(approximately(1, 1.001f));
  EXPECT_FALSE(approximately(0, 1e-7f));
}

// Runs a smooth-damp for `seconds` at 60 steps a second and checks each step with `check`.
template <typename Step, typename Check>
float simulate(float from, float seconds, Step step, Check check) {
  float value = from;
  // The count is cut to whole steps, so 3 seconds make 180 and 0.3 seconds make 18.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    float next = step(value, 1.0f / 60.0f);
    check(value, next);
    value = next;
  }
  return value;
}

TEST(Scalar, SmoothDampSettlesWithoutOvershoot) {
  float velocity = 0;
  float end = simulate(
      0, 3, [&](float v, float dt) { return smoothDamp(v, 10, velocity, 0.3f, inf, dt); },
      [](float before, float after) {
        EXPECT_GE(after, before);
        EXPECT_LE(after, 10.0f);
      });
  EXPECT_NEAR(end, 10, 0.01f);
  // Arriving is not enough: the velocity must have died away too, or the value would drift on.
  EXPECT_NEAR(velocity, 0, 0.1f);

  // Halfway after about one smooth time: the spring is critically damped, not a snap.
  velocity = 0;
  float mid = simulate(
      0, 0.3f, [&](float v, float dt) { return smoothDamp(v, 10, velocity, 0.3f, inf, dt); },
      [](float, float) {});
  EXPECT_GT(mid, 4.0f);
  EXPECT_LT(mid, 7.0f);
}

TEST(Scalar, SmoothDampHonoursMaxSpeed) {
  float velocity = 0;
  float end = simulate(
      0, 1, [&](float v, float dt) { return smoothDamp(v, 100, velocity, 0.1f, 2, dt); },
      [](float before, float after) { EXPECT_LE(after - before, 2.0f / 60.0f + 1e-5f); });
  // The cap bounds the distance too: one second at 2 a second covers at most 2, and the lower
  // limit shows that the run stays near the cap.
  EXPECT_GT(end, 1.5f);
  EXPECT_LE(end, 2.0f);
}

TEST(Scalar, SmoothDampDegenerateTimes) {
  // Zero smooth time is floored: the value all but lands on the target, the velocity stays finite.
  float velocity = 0;
  EXPECT_NEAR(smoothDamp(0, 10, velocity, 0, inf, 1.0f / 60), 10, 1e-3f);
  EXPECT_TRUE(std::isfinite(velocity));
  // A zero-length step moves nothing and breaks nothing, even sitting on the target.
  velocity = 3;
  // Deriving a velocity by dividing by the zero step would give NaN or infinity; the old velocity
  // must stay as it was.
  EXPECT_FLOAT_EQ(smoothDamp(2, 5, velocity, 0.3f, inf, 0), 2);
  EXPECT_FLOAT_EQ(velocity, 3);
  velocity = 0;
  EXPECT_FLOAT_EQ(smoothDamp(5, 5, velocity, 0.3f, inf, 0), 5);
  EXPECT_EQ(velocity, 0.0f);
}

TEST(Scalar, SmoothDampAngleGoesTheShortWay) {
  struct Case {
    float from, to, direction;
  };
  // The last target is two full turns and 30 degrees away, so the value should climb by 30, not
  // 750.
  for (Case c : {Case{350, 10, 1}, {10, 350, -1}, {-170, 170, -1}, {0, 720 + 30, 1}}) {
    float velocity = 0;
    float end = simulate(
        c.from, 3,
        [&](float v, float dt) { return smoothDampAngle(v, c.to, velocity, 0.2f, inf, dt); },
        [&](float before, float after) { EXPECT_GE((after - before) * c.direction, 0.0f); });
    // The end can be a whole turn from the target as written, as 350 to 10 ends near 370, so the
    // difference is taken as an angle.
    EXPECT_NEAR(deltaAngle(end, c.to), 0, 0.01f) << c.from << " -> " << c.to;
    EXPECT_LT(std::fabs(end - c.from), 180.0f) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace sky
