// How the shipped bike rides on the game's own course pieces, headless: holding a line, engine
// braking, bends, kickers, loops and rails. Each test asserts what a player would notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "ride_fixture.h"

namespace biketest {
namespace {

constexpr float kUnit = 2.7f;      // bike speed units per m/s
constexpr float kCruise = 92.0f;   // the courses' cruising speed (34 m/s)

bool diag() { return std::getenv("SKY_FEEL_DIAG") != nullptr; }

// One course piece: a mesh collider with the game's procedural mesh, start at `at`, facing +z
// turned by `yaw` degrees.
void piece(sky::Scene& s, const std::string& mesh, std::vector<float> params, glm::vec3 at, float yaw = 0) {
  sky::GameObject* g = s.createObject(mesh);
  g->transform().setPosition(at);
  g->transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
  auto* c = g->addComponent<sky::MeshCollider>();
  c->mesh = mesh;
  c->params = std::move(params);
  c->friction = 1.0f;
}

// A straight run of decks (each at most 200 m) along +z from `at`.
void decks(sky::Scene& s, glm::vec3 at, float length, float width = 6.0f, float rail = 0.8f) {
  for (float z = 0; z < length; z += 200.0f)
    piece(s, "ramp-straight", {std::min(200.0f, length - z), width, 0, rail}, at + glm::vec3(0, 0, z));
}

struct Feel : RideFixture, ::testing::Test {
  /// Builds the test ground plus `pieces`, and puts the bike at rest at `start` (on a deck top).
  void build(glm::vec3 start, const std::function<void(sky::Scene&)>& pieces) {
    ASSERT_NO_FATAL_FAILURE(load(pieces));
    place(start + glm::vec3(0, 0.75f, 5));
    ride(2.0f);  // the rear grip settles (see Ride)
  }
  bool airborne() const { return !wheel(0).isGrounded() && !wheel(1).isGrounded(); }
  bool bothDown() const { return wheel(0).isGrounded() && wheel(1).isGrounded(); }
  /// A rider who eases the throttle towards `target` (speed units), steering `steer`.
  void holdSpeed(float target, float steer = 0.0f) {
    hold(std::clamp((target - bike->speed) * 0.2f, 0.0f, 1.0f), steer);
  }
  /// Rides up to `target` (speed units) along the lane, keeping to x = `lane`.
  void runUp(float target, float lane, float maxSeconds = 20.0f) {
    for (int i = 0; i < int(maxSeconds * 60) && bike->speed < target - 1.0f; ++i) {
      float off = root().position().x - lane;
      holdSpeed(target + 3.0f, std::clamp(-off * 0.5f - heading() * 0.1f, -1.0f, 1.0f));
      ride(1.0f / 60.0f);
    }
  }
};

TEST_F(Feel, NoInputAtSpeedHoldsTheHeading) {
  ASSERT_NO_FATAL_FAILURE(build({100, 0, 0}, [](sky::Scene& s) { decks(s, {100, 0, 0}, 800); }));
  runUp(100.0f, 100.0f);
  ASSERT_GT(bike->speed, 95.0f);
  // Settle on the line with the steering centred, then let go of everything.
  hold(1.0f);
  ride(0.5f);
  hold(0.0f);
  const float h0 = heading();
  float worst = 0;
  ride(5.0f, [&] { worst = std::max(worst, std::abs(sky::deltaAngle(h0, heading()))); });
  if (diag()) std::printf("heading drift %.2f deg, speed now %.1f\n", worst, bike->speed);
  EXPECT_LT(worst, 2.0f);
  EXPECT_GT(uprightness(), 0.95f);
}

TEST_F(Feel, ReleasedThrottleEngineBrakesGently) {
  ASSERT_NO_FATAL_FAILURE(build({100, 0, 0}, [](sky::Scene& s) { decks(s, {100, 0, 0}, 800); }));
  runUp(88.0f, 100.0f);
  hold(0.0f);
  const float v0 = bike->speed / kUnit;
  ride(3.0f);
  const float rate = (v0 - bike->speed / kUnit) / 3.0f;
  if (diag()) std::printf("engine braking %.2f m/s2 (%.0f -> %.0f in 3 s)\n", rate, v0 * kUnit, bike->speed);
  EXPECT_GT(rate, 0.8f);  // it does slow down
  EXPECT_LT(rate, 4.0f);  // about a third of a g at most, not a brake
}

// Tapping the throttle: a rider who opens it below 70 and lets go above 80 keeps the speed in
// that band, with the throttle open for part of the time only.
TEST_F(Feel, TappingTheThrottleHoldsACruise) {
  ASSERT_NO_FATAL_FAILURE(build({100, 0, 0}, [](sky::Scene& s) { decks(s, {100, 0, 0}, 800); }));
  runUp(75.0f, 100.0f);
  bool open = false;
  int openFrames = 0, frames = 0;
  float lo = 1e9f, hi = 0;
  ride(8.0f, [&] {
    if (bike->speed < 70.0f) open = true;
    if (bike->speed > 80.0f) open = false;
    float off = root().position().x - 100.0f;
    hold(open ? 1.0f : 0.0f, std::clamp(-off * 0.5f - heading() * 0.1f, -1.0f, 1.0f));
    openFrames += open;
    ++frames;
    lo = std::min(lo, bike->speed);
    hi = std::max(hi, bike->speed);
  });
  const float share = float(openFrames) / float(frames);
  if (diag()) std::printf("tap cruise: speed %.0f..%.0f, throttle open %.0f%% of the time\n", lo, hi, share * 100);
  EXPECT_GT(lo, 62.0f);
  EXPECT_LT(hi, 88.0f);
  EXPECT_LT(share, 0.9f);
  EXPECT_GT(share, 0.1f);
}

// A kicker from a flat run-up, an open gap and a flat landing deck at the run-up's height, the
// way the courses build a jump; taken at the speed the courses plan for it.
struct Jump {
  float lip, kickLength, gap, speed;  // m, m, m, speed units
};

struct JumpFlight {
  float air = 0;          // longest time with both wheels off (s)
  float landedAt = 0;     // z of the first touch beyond the lip (m from the lip)
  float worstPitch = 0;   // most nose up or down in the air (degrees)
  float headingMoved = 0; // heading change from the run-up to 3 s after landing (degrees)
  float reAirborne = 0;   // longest time airborne again after the first landing (s)
  bool upright = false, bothDown = false;
};

struct KickerFeel : Feel, ::testing::WithParamInterface<Jump> {};

TEST_P(KickerFeel, GivesAirAndLandsUpright) {
  const Jump j = GetParam();
  const float run = 240, lipZ = run + j.kickLength, landZ = lipZ + j.gap;
  ASSERT_NO_FATAL_FAILURE(build({130, 0, 0}, [&](sky::Scene& s) {
    decks(s, {130, 0, 0}, run);
    piece(s, "kicker", {j.kickLength, 6, j.lip}, {130, 0, run});
    decks(s, {130, 0, landZ}, 120);
  }));
  runUp(j.speed, 130.0f, 25.0f);
  ASSERT_GT(bike->speed, j.speed - 3);
  JumpFlight f;
  float h0 = 0, air = 0, since = 0;
  bool landed = false;
  for (int i = 0; i < 60 * 12 && root().position().z < landZ + 110; ++i) {
    if (root().position().z < run - 30) h0 = heading();
    const float z = root().position().z;
    if (z < lipZ) {
      holdSpeed(j.speed + 3, std::clamp(-(root().position().x - 130) * 0.5f - heading() * 0.1f, -1.0f, 1.0f));
    } else {
      hold(landed ? 0.6f : 0.0f);  // no steering at all over the gap and after it
    }
    ride(1.0f / 60.0f);
    if (z > lipZ - 1 && airborne()) {
      air += 1.0f / 60.0f;
      if (!landed) {
        f.air = std::max(f.air, air);
        float pitch = glm::degrees(std::asin(std::clamp(root().forward().y, -1.0f, 1.0f)));
        f.worstPitch = std::abs(pitch) > std::abs(f.worstPitch) ? pitch : f.worstPitch;
      } else {
        f.reAirborne = std::max(f.reAirborne, air);
      }
    } else {
      if (!landed && air > 0.2f) {
        landed = true;
        f.landedAt = root().position().z - lipZ;
      }
      air = 0;
    }
    if (landed) since += 1.0f / 60.0f;
    if (landed && since > 3.0f) break;
  }
  f.headingMoved = std::abs(sky::deltaAngle(h0, heading()));
  f.upright = uprightness() > 0.95f;
  f.bothDown = bothDown();
  if (diag())
    std::printf("lip %.1f kick %.0f gap %.0f speed %.0f: air %.2f s, landed %.1f m past the lip, pitch %.0f, heading "
                "%.1f, bounce %.2f s, upright %d, both down %d, y %.2f\n",
                j.lip, j.kickLength, j.gap, j.speed, f.air, f.landedAt, f.worstPitch, f.headingMoved, f.reAirborne,
                f.upright, f.bothDown, root().position().y);
  EXPECT_GE(f.air, 0.6f);
  EXPECT_GT(f.landedAt, j.gap + 1.0f);  // on the landing deck, not its edge
  EXPECT_LT(f.reAirborne, 0.15f);        // no bounce that throws the bike
  EXPECT_LT(f.headingMoved, 5.0f);
  EXPECT_TRUE(f.upright);
  EXPECT_TRUE(f.bothDown);
}

INSTANTIATE_TEST_SUITE_P(Kickers, KickerFeel,
                         ::testing::Values(Jump{1.5f, 20, 10, 92}, Jump{1.5f, 34, 20, 92}, Jump{1.0f, 12, 6, 70},
                                           Jump{3.0f, 30, 25, 92}, Jump{1.5f, 10, 10, 92}));

}  // namespace
}  // namespace biketest
