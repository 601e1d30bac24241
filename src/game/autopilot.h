// SPDX-License-Identifier: MIT
#pragma once
// A rider that plays a level with a keyboard player's keys: every decision interval it
// looks at the course ahead of the bike (the waypoint line, the loops) and picks which digital
// keys to hold; the keys change a reaction time later. Optional human error (late and missed
// presses, keys held a little too long) is drawn from a seeded generator, so a run repeats.
// The demo run (--autopilot) and the main menu's backdrop ride with it.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/loop_path.h"

namespace sky {
class GameObject;
class Input;
}  // namespace sky

namespace bike {
class BikeControl;
}

namespace game {

/// The digital keys a keyboard rider holds.
struct RiderKeys {
  bool throttle = false, brake = false, left = false, right = false, nitro = false, handbrake = false;
  bool operator==(const RiderKeys&) const = default;
};

struct AutopilotSettings {
  float decisionInterval = 0.1f;  ///< s of game time between two looks at the course
  float reactionDelay = 0.15f;    ///< s from a decision to the keys changing
  float noise = 0.0f;             ///< human error, 0 (none) .. 1 (clumsy)
  std::uint32_t seed = 1;         ///< seeds the human error
};

class Autopilot {
 public:
  explicit Autopilot(AutopilotSettings settings = {});

  /// Reads the line to ride from a built course: its Layout/Waypoints/W0, W1, ..., the loop
  /// pieces of its Layout (a loop is ridden at its own entry speed) and its kickers (each taken at
  /// the speed that carries the bike over its gap to the landing deck beyond). A course read is
  /// cruised at the speed its gates are timed for (34 m/s); with no course read (an open deck)
  /// the rider cruises at the bike's own top speed.
  void readCourse(const sky::GameObject& course);
  /// Cruising speed (m/s) on open decks for `bike`: its speed limit, held to the course's
  /// planned cruise when the course has one.
  float cruise(const bike::BikeControl& bike) const;
  /// What the rider wants now from the line ahead: handlebar (-1..1, from pure pursuit of a
  /// point ahead on the line) and speed (m/s, what the bends and loops ahead allow). Also moves
  /// the rider's place along the line. Analogue riders (tests) use it directly.
  struct Aim {
    float steer = 0.0f;
    float speed = 0.0f;
  };
  Aim aim(const bike::BikeControl& bike);
  /// `p` lies within one of the course's loop pieces (so being upside down there is riding it).
  bool onLoop(glm::vec3 p) const;
  /// Loops ridden through so far: followed from entry to exit with the wheels on the deck, and
  /// left upright.
  int loopsRidden() const { return loopsRidden_; }
  /// Loop pieces on the course read.
  size_t loopCount() const { return loops_.size(); }
  /// Take-off speed (m/s) that carries a bike leaving a kicker of `lip` m height and `length` m
  /// over a `gap` m gap onto a flat deck at the kicker's base height, landing a quarter of the
  /// gap (at least 4 m) past its edge.
  static float takeOffSpeed(float lip, float length, float gap);
  /// Waypoints passed so far.
  size_t waypointsPassed() const { return next_ > 0 ? next_ - 1 : 0; }
  /// Advances `dt` s of game time and returns the keys held from now on.
  const RiderKeys& update(const bike::BikeControl& bike, float dt);
  const RiderKeys& keys() const { return keys_; }
  /// Forgets pending presses and lets go of everything (the bike was put back on the course).
  void releaseAll();

  /// Holds or releases `keys` on `input` as a keyboard would, changing only what differs
  /// from `held` (which is updated).
  static void feed(sky::Input& input, const RiderKeys& keys, RiderKeys& held);

  size_t waypointCount() const { return points_.size(); }
  /// How the steering keys move the handlebar (the input's "Horizontal" ramp); the rider counts
  /// on it to know where the keys already pressed will have taken the bars when the next
  /// decision lands.
  void setSteerRamp(float sensitivity, float gravity, float response);

 private:
  struct Loop {
    glm::vec3 entry{0}, forward{0, 0, 1};
    glm::quat rotation{1, 0, 0, 0};
    sky::LoopPath path{8.0f, 0.0f};
  };
  // The rider on a loop: which one and how far round (share of its length).
  struct OnLoop {
    int index = -1;
    float progress = 0.0f;
    double lastOnDeck = 0.0;  // s of game time a wheel last touched
  };
  struct Kicker {
    glm::vec3 base{0}, forward{0, 0, 1};
    float length = 0.0f, speed = 0.0f;  // m; planned take-off speed, m/s
  };
  struct Pending {
    double due = 0.0;
    RiderKeys keys;
  };
  RiderKeys decide(const bike::BikeControl& bike);
  RiderKeys withError(RiderKeys wanted);
  void findSegment(glm::vec3 p);
  glm::vec3 pointAhead(glm::vec3 p, float ahead) const;
  float safeSpeed(glm::vec3 p, float cruise) const;
  void followLoop(const bike::BikeControl& bike);
  float loopSteer(const bike::BikeControl& bike) const;
  bool linesUpOnLoop(glm::vec3 p) const;
  float chance();
  float predictedSteer(float now) const;

  AutopilotSettings settings_;
  std::vector<glm::vec3> points_;
  float cruise_ = 0.0f;  // the course's planned cruise (m/s), 0 with no course read
  std::vector<Loop> loops_;
  OnLoop onLoop_;
  bool keyed_ = false;  // rides through keys (update), which act a reaction time late
  int loopsRidden_ = 0;
  std::vector<Kicker> kickers_;
  size_t next_ = 1;           // index of the waypoint being ridden towards
  double clock_ = 0.0;        // s of game time seen
  double nextDecision_ = 0.0;
  double lastDue_ = 0.0;
  double lastDecisionAt_ = 0.0;  // s of game time of the last decision
  float lastSpeed_ = 0.0f;       // m/s then
  RiderKeys decided_;         // the last decision, after human error
  RiderKeys keys_;            // what is held now
  std::deque<Pending> pending_;
  std::mt19937 random_;
  float rampUp_ = 2.0f, rampBack_ = 4.0f, rampPower_ = 1.5f;
};

}  // namespace game
