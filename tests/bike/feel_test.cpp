// SPDX-License-Identifier: MIT
// How the shipped bike rides on the game's own course pieces, headless: holding a line, engine
// braking, bends, kickers, loops and rails. Each test asserts what a player would notice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/loop_path.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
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
  for (int i = 0; i < 60 * 40 && root().position().z < landZ + 110; ++i) {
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

// Speeds are the planned ones from scripts/gen-courses (jump_speed, speed units); the first is a
// 1.5 m lip taken at cruising speed, on the kicker length the generator gives for it.
INSTANTIATE_TEST_SUITE_P(Kickers, KickerFeel,
                         ::testing::Values(Jump{1.5f, 40, 18, kCruise}, Jump{1.0f, 8, 6, 40}, Jump{2.0f, 15, 18, 60},
                                           Jump{3.0f, 15, 25, 62}, Jump{3.0f, 30, 25, 76}));

// The courses' loop piece from a flat run-up, with a deck on from its exit.
struct LoopRide {
  float turned = 0;       // how far round the loop the bike got (degrees, 360 = through)
  float offGround = 0;    // longest time with a wheel off the surface while in the loop (s)
  float offLine = 0;      // furthest the wheels got from the deck's centre line in the loop (m)
  bool through = false;   // left by the exit deck, upright
  float backOnRunUp = 0;  // time spent rolling back down the run-up (s)
};

struct LoopFeel : Feel {
  static constexpr float kShift = 6.5f, kRun = 240, kLane = 160;
  sky::LoopPath path{8, kShift};
  const glm::vec3 origin{kLane, 0, kRun};  // the loop's entry
  float progress = 0;                      // share of the way round, as the rider follows it

  void make(float startZ, float radius = 8) {
    path = sky::LoopPath(radius, kShift);
    ASSERT_NO_FATAL_FAILURE(build({kLane, 0, startZ}, [&](sky::Scene& s) {
      decks(s, {kLane, 0, 0}, kRun);
      piece(s, "loop", {radius, 5, kShift, 0.6f}, origin);
      decks(s, origin + path.exit(), 100);
    }));
  }
  glm::vec3 wheelsAt() const { return root().position() - root().up() * 0.7f - origin; }
  /// How far the wheels are from the centre line, near where they were on it; while they are on
  /// the deck, the rider's place along it moves on with them.
  float follow() {
    float best = 1e9f, at = progress;
    for (float u = progress - 0.05f; u < progress + 0.1f; u += 0.001f) {
      float d = glm::distance(path.at(u).position, wheelsAt());
      if (d < best) best = d, at = std::clamp(u, 0.0f, 1.0f);
    }
    if (best < 1.5f && (wheel(0).isGrounded() || wheel(1).isGrounded())) progress = at;
    return best;
  }
  /// A rider on the loop keeps to its centre line: the bars towards a point 6 m on along it, as
  /// seen in the bike's own frame (so upside down as well).
  float loopSteer() const {
    sky::LoopFrame aim = path.at(progress + 6.0f / path.length());
    glm::vec3 local = glm::inverse(root().rotation()) * (origin + aim.position - root().position());
    return std::clamp(2.5f * std::atan2(local.x, local.z), -1.0f, 1.0f);
  }
  /// Enters at `speed` with the throttle held to it, in the loop too unless `coasting`, where
  /// the rider keeps to the speed a coasting bike would have at that height (the engine could
  /// hold the entry speed up the wall, and the bike would then come down too fast).
  /// With `steering` off the bars stay straight round the loop (a player who only holds the
  /// throttle).
  LoopRide enter(float speed, bool coasting = false, bool steering = true) {
    runUp(speed, kLane, 25.0f);
    LoopRide r;
    float off = 0;
    bool entered = false;
    progress = 0;
    for (int i = 0; i < 60 * 14; ++i) {
      glm::vec3 p = root().position();
      // On the loop from its entry until the exit deck (which starts beside the run-up).
      entered = entered || p.z > kRun - 0.5f;
      bool onLoop = entered && progress < 0.995f;
      bool inLoop = onLoop && p.y > 1.0f;
      float line = onLoop ? follow() : 0.0f;
      const float lane = entered ? origin.x + kShift : kLane;
      float steer = onLoop ? (steering ? loopSteer() : 0.0f) : std::clamp(-(p.x - lane) * 0.5f - heading() * 0.1f, -1.f, 1.f);
      float v0 = speed / kUnit, climbed = std::max(0.0f, p.y - 0.75f);
      holdSpeed(onLoop && coasting ? std::sqrt(std::max(1.0f, v0 * v0 - 2 * 9.81f * climbed)) * kUnit : speed, steer);
      ride(1.0f / 60.0f);
      p = root().position();
      if (inLoop && (wheel(0).isGrounded() || wheel(1).isGrounded())) {
        r.turned = std::max(r.turned, 360.0f * progress);  // along the deck, not by a fall across the loop
        off = bothDown() ? 0 : off + 1.0f / 60.0f;
        r.offGround = std::max(r.offGround, off);
        r.offLine = std::max(r.offLine, line);
      }
      if (p.z < kRun - 3 && glm::dot(rb().velocity(), glm::vec3(0, 0, 1)) < -0.5f) r.backOnRunUp += 1.0f / 60.0f;
      if (p.z > kRun + path.exit().z + 10 && std::abs(p.x - (origin.x + kShift)) < 1.5f &&
          std::abs(p.y - 0.75f) < 0.3f && uprightness() > 0.95f && r.turned > 300) {
        r.through = true;
        r.turned = 360;
        break;
      }
      if (p.y < -10) break;
    }
    if (diag())
      std::printf("loop at %.0f: turned %.0f, off ground %.2f s, off line %.2f m, through %d, rolled back %.1f s, "
                  "at (%.1f %.1f %.1f)\n",
                  speed, r.turned, r.offGround, r.offLine, r.through, r.backOnRunUp, root().position().x,
                  root().position().y, root().position().z);
    return r;
  }
};

TEST_F(LoopFeel, TooSlowFallsOffInsteadOfSticking) {
  ASSERT_NO_FATAL_FAILURE(make(kRun - 60));
  LoopRide r = enter(30);
  EXPECT_FALSE(r.through);
  EXPECT_GT(r.turned, 45.0f);  // it climbs the wall...
  EXPECT_LT(r.turned, 270.0f);
  EXPECT_LT(root().position().y, 2.0f);  // ...and comes off it, not hanging there
  EXPECT_LT(r.backOnRunUp, 4.0f);        // nor sliding back and forth on the run-up
}

// At the speed the courses plan for it, with a rider keeping to the centre line, the bike goes
// round on both wheels and rides out upright along the exit deck; the radii are the courses'.
struct PlannedLoop : LoopFeel, ::testing::WithParamInterface<float> {};

TEST_P(PlannedLoop, IsRiddenThroughOnBothWheels) {
  ASSERT_NO_FATAL_FAILURE(make(kRun - 120, GetParam()));
  const float planned = path.plannedEntrySpeed() * kUnit;
  LoopRide r = enter(planned, true);
  EXPECT_TRUE(r.through);
  EXPECT_EQ(r.offGround, 0.0f);  // both wheels on the surface all the way round
  EXPECT_LT(r.offLine, 1.5f);    // on the 5 m deck, clear of its rails
}

INSTANTIATE_TEST_SUITE_P(Radii, PlannedLoop, ::testing::Values(7.0f, 7.5f, 8.0f, 9.5f));

// The loop swings the bike aside and back (its exit lies beside its entry); on the first loops a
// player meets, one who holds the bars straight, upside down over the top included, is carried
// round by the loop itself (without it the bike runs off the deck where the heading swings).
struct UnsteeredLoop : LoopFeel, ::testing::WithParamInterface<float> {};

TEST_P(UnsteeredLoop, CarriesARiderWhoDoesNotSteer) {
  ASSERT_NO_FATAL_FAILURE(make(kRun - 120, GetParam()));
  LoopRide r = enter(path.plannedEntrySpeed() * kUnit, true, false);
  EXPECT_TRUE(r.through);
  EXPECT_LT(r.offLine, 2.0f);  // on the 5 m deck, clear of its rails
}

INSTANTIATE_TEST_SUITE_P(Radii, UnsteeredLoop, ::testing::Values(7.5f, 9.5f));

// The course generator lays out the piece's path on its own (scripts/gen-courses loop_path): on
// every shipped course the deck (or the next loop) after a loop starts where the game's loop ends,
// or the bike would meet a step or a gap there.
TEST(LoopPath, ShippedCoursesCarryOnFromEachLoopsExit) {
  int loops = 0, levelsWithLoops = 0;
  for (int level = 3; level <= 50; ++level) {
    const int loopsBefore = loops;
    char name[64];
    std::snprintf(name, sizeof name, "%s/templates/courses/level%02d.json", SKY_TEST_CONTENT_DIR, level);
    std::ifstream in(name);
    ASSERT_TRUE(in) << name;
    const nlohmann::json course = nlohmann::json::parse(in);
    for (const auto& layout : course["children"]) {
      if (!layout.contains("children")) continue;
      const auto& pieces = layout["children"];
      for (const auto& loop : pieces) {
        if (loop.value("template", "") != "pieces/loop") continue;
        ++loops;
        const std::vector<float> params = loop["override"][0]["fields"]["params"].get<std::vector<float>>();
        const glm::vec3 at(loop["position"][0].get<float>(), loop["position"][1].get<float>(), loop["position"][2].get<float>());
        const glm::quat turn = glm::angleAxis(glm::radians(loop["rotation"][1].get<float>()), glm::vec3(0, 1, 0));
        const glm::vec3 exit = at + turn * sky::LoopPath(params[0], params[2]).exit();
        float nearest = 1e9f;
        for (const auto& next : pieces) {
          const std::string t = next.value("template", "");
          if ((t != "pieces/deck" && t != "pieces/curve" && t != "pieces/loop") || &next == &loop) continue;
          glm::vec3 p(next["position"][0].get<float>(), next["position"][1].get<float>(), next["position"][2].get<float>());
          nearest = std::min(nearest, glm::distance(p, exit));
        }
        EXPECT_LT(nearest, 0.02f) << "level " << level << " " << loop["name"].get<std::string>();
      }
    }
    if (loops > loopsBefore) ++levelsWithLoops;
  }
  EXPECT_GE(levelsWithLoops, 10);  // the courses promise loops on at least ten levels
}

// Riding into a 0.8 m rail at full throttle: across a 40 m wide deck, so the bike meets the right
// rail at the angle it was set off at.
struct RailFeel : Feel, ::testing::WithParamInterface<float> {};

TEST_P(RailFeel, StopsOrDeflectsAndNeverClimbsOver) {
  const float angle = GetParam(), speed = 160;
  constexpr float kX = 220, kHalf = 20;
  ASSERT_NO_FATAL_FAILURE(build({kX, 0, 0}, [](sky::Scene& s) { decks(s, {kX, 0, 0}, 400, 2 * kHalf); }));
  // Set off towards the rail at full speed (the light wheels spin up to it in a step or two).
  const float back = std::min(60.0f, 14.0f / std::sin(glm::radians(angle)));
  root().setPosition({kX + kHalf - back * std::sin(glm::radians(angle)), 0.75f, 20});
  root().setRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0)));
  rb().setVelocity(root().forward() * (speed / kUnit));
  hold(1.0f);
  float highest = 0, furthest = 0;
  double touched = -1;
  auto watch = [&] {
    glm::vec3 p = root().position();
    highest = std::max(highest, p.y);
    furthest = std::max(furthest, p.x);
    if (touched < 0 && p.x > kX + kHalf - 1.0f) touched = engine->time().timeSinceLevelLoad;
  };
  // Into the rail with the throttle open and the bars straight, then steering away from it.
  ride(3.0f, watch);
  hold(1.0f, -1.0f);
  ride(3.0f, watch);
  const float away = kX + kHalf - root().position().x;
  if (diag())
    std::printf("rail at %.0f deg: furthest %.2f past the rail's inner face, highest %.2f, after steering away %.1f m "
                "off it at speed %.0f\n",
                angle, furthest - (kX + kHalf - 0.2f), highest, away, bike->speed);
  EXPECT_GT(touched, 0.0);
  EXPECT_LT(furthest, kX + kHalf);  // never over the rail
  EXPECT_LT(highest, 1.5f);         // never up on it (the root rides 0.75 m above the deck)
  EXPECT_GT(away, 1.5f);            // not pinned: the throttle and the bars take it off the rail
  EXPECT_GT(bike->speed, 20.0f);
  EXPECT_GT(uprightness(), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Angles, RailFeel, ::testing::Values(10.0f, 25.0f, 45.0f));

// Full lock held at a steady speed on open ground: the radius the bike turns on. At cruising speed
// it is about the courses' bends (100 to 140 m), so a held key takes the bike round them; slower,
// it turns tighter.
TEST_F(Feel, HeldSteerTurnsWiderAtSpeed) {
  constexpr float kPad = -1500;  // a 2 km square of flat ground, well away from the rest
  ASSERT_NO_FATAL_FAILURE(build({kPad, 0, 0}, [](sky::Scene& s) {
    sky::GameObject* g = s.createObject("Pad");
    g->transform().setPosition({kPad, -0.5f, 0});
    g->addComponent<sky::BoxCollider>()->size = {2000, 1, 2000};
  }));
  struct Case {
    float speed, lo, hi;  // speed units; radius bounds (m)
  };
  const Case cases[] = {{30, 5, 25}, {60, 20, 50}, {kCruise, 50, 100}, {140, 100, 220}};
  for (const Case& c : cases) {
    place({kPad, 0.75f, -600});
    ride(1.0f);
    runUp(c.speed, kPad, 20.0f);
    float last = heading(), turned = 0;
    ride(1.0f, [&] { holdSpeed(c.speed, 1.0f); });  // into the turn
    last = heading();
    ride(2.0f, [&] {
      holdSpeed(c.speed, 1.0f);
      turned += sky::deltaAngle(last, heading());
      last = heading();
    });
    const float radius = (bike->speed / kUnit) * 2.0f / glm::radians(std::max(turned, 1e-3f));
    sky::WheelHit front;
    wheel(0).getGroundHit(front);
    if (diag())
      std::printf("full lock at %.0f: radius %.0f m (speed now %.0f, up %.2f, front slip %.2f rad)\n", c.speed, radius,
                  bike->speed, uprightness(), front.sidewaysSlip);
    EXPECT_GT(radius, c.lo) << c.speed;
    EXPECT_LT(radius, c.hi) << c.speed;
    EXPECT_GT(uprightness(), 0.95f);
    hold(0.0f);
  }
}

// A curve piece between two flat decks, ridden at cruising speed by a keyboard rider: the steer key
// is either held or not, pressed while the bike points outside the curve's line.
struct CurveFeel : Feel, ::testing::WithParamInterface<float> {};

TEST_P(CurveFeel, BankedCurveIsRiddenWithTheKeyHeld) {
  const float bank = GetParam();
  constexpr float kX = 300, kR = 110, kAngle = 60, kStart = 200;
  const glm::vec3 centre(kX + kR, 0, kStart);
  const float a = glm::radians(kAngle);
  const glm::vec3 exit(kX + kR * (1 - std::cos(a)), 0, kStart + kR * std::sin(a));
  ASSERT_NO_FATAL_FAILURE(build({kX, 0, 0}, [&](sky::Scene& s) {
    decks(s, {kX, 0, 0}, kStart);
    piece(s, "ramp-curve", {kR, kAngle, 6, bank, 0, 0.8f}, {kX, 0, kStart});
    piece(s, "ramp-straight", {120, 6, 0, 0.8f}, exit, kAngle);
  }));
  runUp(kCruise, kX, 25.0f);
  float worstOff = 0, lowestUp = 1, held = 0, frames = 0;
  bool lostWheel = false;
  for (int i = 0; i < 60 * 12; ++i) {
    glm::vec3 p = root().position();
    glm::vec2 rel(p.x - centre.x, p.z - centre.z);
    float along = std::atan2(rel.y, -rel.x);  // 0 at the curve's start, growing round it
    float want = 0, off = 0;
    if (p.z < kStart) {
      off = p.x - kX;
    } else if (along < a) {
      want = glm::degrees(along);
      off = kR - glm::length(rel);  // > 0: right of the line (inside the right-hand curve)
      worstOff = std::max(worstOff, std::abs(off));
      lowestUp = std::min(lowestUp, uprightness());
      lostWheel |= !wheel(0).isGrounded() || !wheel(1).isGrounded();
    } else {
      want = kAngle;
      glm::vec2 d(p.x - exit.x, p.z - exit.z);
      off = d.x * std::cos(a) - d.y * std::sin(a);  // > 0: right of the exit deck's line
    }
    float err = sky::deltaAngle(heading(), want) - 3.0f * off;
    float key = err > 1.0f ? 1.0f : err < -1.0f ? -1.0f : 0.0f;
    if (p.z >= kStart && along < a) {
      held += key != 0;
      ++frames;
    }
    holdSpeed(kCruise, key);
    ride(1.0f / 60.0f);
    if (glm::length(glm::vec2(root().position().x - exit.x, root().position().z - exit.z)) > 60 && along >= a) break;
  }
  if (diag())
    std::printf("curve bank %.0f: worst off the line %.2f m, lowest up %.3f, key held %.0f%% of the curve, wheel lost %d, "
                "heading at the end %.1f, speed %.0f\n",
                bank, worstOff, lowestUp, 100 * held / std::max(frames, 1.0f), lostWheel, heading(), bike->speed);
  EXPECT_LT(worstOff, 2.4f);  // on the deck, clear of both rails (their inner faces are 2.8 m out)
  EXPECT_FALSE(lostWheel);    // no step at the joins, no hop in the curve
  EXPECT_GT(lowestUp, 0.9f);
  EXPECT_NEAR(heading(), kAngle, 12.0f);  // on along the exit deck (the key rider weaves a little)
  EXPECT_GT(bike->speed, kCruise - 15);
}

INSTANTIATE_TEST_SUITE_P(Banks, CurveFeel, ::testing::Values(0.0f, 8.0f, 15.0f));

}  // namespace
}  // namespace biketest
