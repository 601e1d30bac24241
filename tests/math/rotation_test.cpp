// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/expect.h"
#include "platform/math/rotation.h"

namespace sky {
namespace {

using test::near;
using test::sameTurn;

// Checks the rotation helpers, which take and return angles in degrees, against vectors and turns
// worked out by hand. Most expected turns are written with euler(), so its first test pins it to
// plain vectors and the rest build on that. near compares vectors and sameTurn compares
// quaternions, each with an optional tolerance as last argument. The quaternion constructor takes
// w first, so identity is w = 1 with a zero vector part.
const glm::quat identity(1, 0, 0, 0);

// The order of the three turns is what the mixed cases settle. For angles {90, 90, 0}, forward
// pitches to down and yaw then leaves it there, giving {0, -1, 0}; with yaw first it would become
// right, which the pitch about x cannot move, giving {1, 0, 0}.
TEST(Rotation, EulerComposesRollThenPitchThenYaw) {
  struct Case {
    glm::vec3 angles, in, want;
  };
  const std::vector<Case> cases = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},     // yaw right: forward becomes the old right
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // positive pitch looks down
      {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},    // positive roll tips up over to the left
      {{0, -90, 0}, {1, 0, 0}, {0, 0, 1}},
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},    // rolled to up, then pitched to forward
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},   // course turned 90 about x and 90 about y
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},    // rolled to up; yaw leaves up alone
      {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(euler(c.angles) * c.in, c.want))
        << c.angles.x << ", " << c.angles.y << ", " << c.angles.z;
    // The vector overload and the three-float overload must build the same turn.
    EXPECT_TRUE(sameTurn(euler(c.angles), euler(c.angles.x, c.angles.y, c.angles.z)));
  }
  // Each angle alone is a turn about the fixed axis of the same name.
  EXPECT_TRUE(sameTurn(euler(0, 0, 0), identity));
  EXPECT_TRUE(sameTurn(euler(37, 0, 0), angleAxis(37, {1, 0, 0})));
  EXPECT_TRUE(sameTurn(euler(0, 0, -64), angleAxis(-64, {0, 0, 1})));
}

TEST(Rotation, BasisDirectionsAgree) {
  // Besides the plain cases this takes a yaw past 180 and a pitch of exactly 90, where yaw and
  // roll share an axis.
  for (glm::vec3 e : {glm::vec3(0), glm::vec3(30, 45, 60), glm::vec3(-80, 200, 10),
                      glm::vec3(90, 0, 45)}) {
    glm::quat q = euler(e);
    EXPECT_TRUE(near(forward(q), q * glm::vec3(0, 0, 1)));
    EXPECT_TRUE(near(up(q), q * glm::vec3(0, 1, 0)));
    EXPECT_TRUE(near(right(q), q * glm::vec3(1, 0, 0)));
    // y cross z is x, so this fixes the handedness; swapping the operands would give left instead.
    EXPECT_TRUE(near(glm::cross(up(q), forward(q)), right(q)));
    EXPECT_TRUE(sameTurn(inverse(q) * q, identity));
  }
  EXPECT_TRUE(near(forward(identity), {0, 0, 1}));
  EXPECT_TRUE(near(up(identity), {0, 1, 0}));
  EXPECT_TRUE(near(right(identity), {1, 0, 0}));
}

// One orientation has many Euler triples, so the reading is pinned to one form: each angle from 0
// up to 360, and pitch within 90 degrees of level. A pitch of 100 therefore reads as 80 with yaw
// and roll both 180, and -10 reads as 350.
TEST(Rotation, EulerAnglesReadBack) {
  struct Case {
    glm::vec3 in, want;
  };
  // At the poles only one combination of yaw and roll can be told apart, and roll is reported as
  // 0. At pitch 90 it is yaw minus roll, 30 - 20 = 10; at -90 it is the sum, 30 + 20 = 50.
  const std::vector<Case> cases = {
      {{30, 45, 60}, {30, 45, 60}},    {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},      {{0, 0, -30}, {0, 0, 330}},
      {{100, 0, 0}, {80, 180, 180}},   {{0, 360, 0}, {0, 0, 0}},
      {{90, 30, 20}, {90, 10, 0}},     // straight down: roll folds into yaw
      {{-90, 30, 20}, {270, 50, 0}},   // straight up: the other sense
  };
  for (const Case& c : cases)
    EXPECT_TRUE(near(eulerAngles(euler(c.in)), c.want, 0.01f)) << c.in.x << ", " << c.in.y << ", "
                                                               << c.in.z;
}

TEST(Rotation, EulerRoundTripsOverGrid) {
  // The values crowd around 90 and -90, where a reading has to switch between the ordinary formula
  // and the folded one.
  const float pitches[] = {-180, -135, -100, -90.1f, -90, -89.9f, -45, -10, 0,
                           10,   45,   89.9f, 89.99f, 90,  90.1f,  135, 180, 270};
  const float yaws[] = {0, 45, -90, 170, 359};
  const float rolls[] = {0, 30, -120, 180};
  for (float p : pitches)
    for (float y : yaws)
      for (float r : rolls) {
        glm::quat q = euler(p, y, r);
        glm::vec3 e = eulerAngles(q);
        // The range is half open: a tiny negative angle that rounds up to 360 when a full turn is
        // added would fail here.
        for (int i = 0; i < 3; ++i) {
          EXPECT_GE(e[i], 0.0f);
          EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e.x;
        // Turns are compared, not angles, because the triple read back may differ from p, y, r and
        // still mean the same orientation.
        EXPECT_TRUE(sameTurn(euler(e), q, 0.05f)) << p << ", " << y << ", " << r;
      }
}

TEST(Rotation, EulerRoundTripsArbitraryQuaternions) {
  // Orientations not built from Euler angles, including non-unit input.
  for (int i = 0; i < 200; ++i) {
    float s = static_cast<float>(i);
    // Four waves of different rates give a repeatable spread of orientations without a random
    // generator. At i = 0 the cosine of 0 is 1, so there is a length to normalize by.
    glm::quat q = glm::normalize(glm::quat(std::sin(s * 1.3f), std::cos(s * 0.7f),
                                           std::sin(s * 2.9f + 1), std::cos(s * 5.1f + 2)));
    EXPECT_TRUE(sameTurn(euler(eulerAngles(q)), q, 0.05f)) << i;
  }
  // Twice the identity: the length must not leak into the angles.
  EXPECT_TRUE(sameTurn(euler(eulerAngles(glm::quat(2, 0, 0, 0))), identity));
}

TEST(Rotation, AngleAxis) {
  // The axis need not be of unit length; {0, 2, 0} acts as {0, 1, 0}.
  EXPECT_TRUE(sameTurn(angleAxis(90, {0, 2, 0}), euler(0, 90, 0)));
  // A zero axis names no direction, so the angle is ignored and the result is no turn.
  EXPECT_TRUE(sameTurn(angleAxis(45, {0, 0, 0}), identity));
  EXPECT_TRUE(near(angleAxis(90, {1, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1}));
}

TEST(Rotation, LookRotation) {
  struct Case {
    glm::vec3 forward, up;
    glm::quat want;
  };
  // Forward may have any length, and a zero forward gives the identity. With up set to {1, 0, 0}
  // the roll is -90, since a positive roll tips up to the left and this up lies to the right.
  const std::vector<Case> cases = {
      {{0, 0, 1}, {0, 1, 0}, identity},
      {{1, 0, 0}, {0, 1, 0}, euler(0, 90, 0)},
      {{0, 0, -5}, {0, 1, 0}, euler(0, 180, 0)},
      {{0, -1, 1}, {0, 1, 0}, euler(45, 0, 0)},
      {{0, 0, 1}, {1, 0, 0}, euler(0, 0, -90)},
      {{0, 0, 1}, {0, 3, 3}, identity},  // only the part of up across forward counts
      {{0, 0, 0}, {0, 1, 0}, identity},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(sameTurn(lookRotation(c.forward, c.up), c.want))
        << c.forward.x << ", " << c.forward.y << ", " << c.forward.z;
  // With up left out, the result matches the one for {0, 1, 0}.
  EXPECT_TRUE(sameTurn(lookRotation({1, 0, 0}), euler(0, 90, 0)));

  // Forward along up: any up will do, but forward must still be met.
  for (glm::vec3 f : {glm::vec3(0, 1, 0), glm::vec3(0, -2, 0)}) {
    glm::quat q = lookRotation(f);
    // Parallel forward and up have a zero cross product, so a basis built from it unguarded would
    // not give a unit quaternion.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_TRUE(near(forward(q), glm::normalize(f)));
  }
}

TEST(Rotation, SlerpAndNlerp) {
  const glm::quat yaw90 = euler(0, 90, 0);
  EXPECT_TRUE(sameTurn(slerp(identity, yaw90, 0.5f), euler(0, 45, 0)));
  EXPECT_TRUE(sameTurn(slerp(identity, yaw90, 0.25f), euler(0, 22.5f, 0)));
  // slerp clamps its fraction: 2 counts as 1 and, below, -1 counts as 0. slerpUnclamped carries
  // on, so 2 doubles the 90 degrees to 180.
  EXPECT_TRUE(sameTurn(slerp(identity, yaw90, 2), yaw90));
  EXPECT_TRUE(sameTurn(slerp(identity, yaw90, -1), identity));
  EXPECT_TRUE(sameTurn(slerpUnclamped(identity, yaw90, 2), euler(0, 180, 0)));
  // Short way: 10 to 350 passes through 0, and -b is the same target as b.
  EXPECT_TRUE(sameTurn(slerp(euler(0, 10, 0), euler(0, 350, 0), 0.5f), identity));
  // Without the sign flip the path would run 270 degrees the other way and stand at -135 halfway.
  EXPECT_TRUE(sameTurn(slerp(identity, -yaw90, 0.5f), euler(0, 45, 0)));
  // Equal ends make the sine in the usual slerp formula 0, so they need handling that avoids the
  // division.
  EXPECT_TRUE(sameTurn(slerp(yaw90, yaw90, 0.3f), yaw90));
  // By symmetry nlerp meets slerp at the halfway point, so an exact turn can be expected there.
  EXPECT_TRUE(sameTurn(nlerp(identity, yaw90, 0.5f), euler(0, 45, 0)));
  EXPECT_TRUE(sameTurn(nlerp(identity, -yaw90, 3), yaw90));
}

TEST(Rotation, AngleAndRotateTowards) {
  EXPECT_NEAR(angle(identity, euler(0, 90, 0)), 90, 1e-3f);
  EXPECT_NEAR(angle(euler(0, 10, 0), euler(0, 350, 0)), 20, 1e-3f);
  EXPECT_NEAR(angle(euler(0, 90, 0), -euler(0, 90, 0)), 0, 1e-3f);
  // The cosine of so small an angle rounds to 1 in a float, so an arc cosine would return 0 and
  // miss by more than the tolerance.
  EXPECT_NEAR(angle(identity, euler(0.01f, 0, 0)), 0.01f, 1e-4f);
  EXPECT_NEAR(angle(identity, euler(180, 0, 0)), 180, 1e-3f);

  EXPECT_TRUE(sameTurn(rotateTowards(identity, euler(0, 90, 0), 30), euler(0, 30, 0)));
  EXPECT_TRUE(sameTurn(rotateTowards(identity, euler(0, 90, 0), 90), euler(0, 90, 0)));
  // A step longer than the angle left stops on the target rather than 10 degrees past it.
  EXPECT_TRUE(sameTurn(rotateTowards(identity, euler(0, 90, 0), 100), euler(0, 90, 0)));
  EXPECT_TRUE(sameTurn(rotateTowards(identity, euler(0, 90, 0), 0), identity));
}

TEST(Rotation, FromToRotation) {
  struct Case {
    glm::vec3 from, to;
  };
  // The opposite pairs are the hard ones: their cross product is zero, so an axis must be picked
  // some other way.
  for (Case c : {Case{{0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},
                 {{1, 0, 0}, {-3, 0, 0}}, {{0, 2, 0}, {0, -1, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}}) {
    glm::quat q = fromToRotation(c.from, c.to);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    // Both sides are normalized because a rotation keeps lengths and the pairs differ in theirs.
    EXPECT_TRUE(near(q * glm::normalize(c.from), glm::normalize(c.to)))
        << c.from.x << ", " << c.from.y << ", " << c.from.z;
  }
  // The check above would accept an added twist about the target direction; this one demands the
  // plain turn.
  EXPECT_TRUE(sameTurn(fromToRotation({0, 0, 1}, {1, 0, 0}), euler(0, 90, 0)));
  EXPECT_TRUE(sameTurn(fromToRotation({0, 0, 0}, {1, 0, 0}), identity));
}

}  // namespace
}  // namespace sky
