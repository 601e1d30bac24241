// SPDX-License-Identifier: MIT
#pragma once
// An engine that builds the real gameplay scene for one level and rides the selected bike
// with a simple autopilot along the course's waypoints; and helpers that read a course
// template's layout (waypoints, volumes) without running it.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/fixture.h"
#include "platform/core/content.h"

namespace bike {
class BikeControl;
}

namespace coursetest {

/// Levels in the game.
constexpr int kLevels = 50;

/// Template name of level `level` ("courses/level07").
std::string courseName(int level);


/// What one autopilot ride did.
struct RideResult {
  bool won = false;          ///< GameController::iswin was raised
  bool fell = false;         ///< the continue offer opened (the bike reached a fall zone)
  int waypointsPassed = 0;   ///< waypoints reached in order
  int waypointCount = 0;
  float seconds = 0.0f;      ///< game time ridden
  float topSpeed = 0.0f;     ///< highest BikeControl::speed seen
  int loops = 0;             ///< loops ridden through, counted as the game's autopilot counts them
  int loopPieces = 0;        ///< loops on the course
  glm::vec3 lastPosition{0};
};

struct GameplayFixture : skytest::EngineFixture {
  std::unique_ptr<sky::ContentLibrary> content;

  GameplayFixture();
  ~GameplayFixture();
  /// Builds scene 2 for `level` with bike index `bike`; empty string on success, else the error.
  std::string load(int level, int bike);
  /// Steers along the course's waypoints until the finish, a fall or `limit` s; the throttle eases
  /// to the speed the bends ahead allow, or stays open with `throttleOnly`.
  RideResult ride(float limit, bool throttleOnly = false);
  bike::BikeControl* bikeControl() const;
};

}  // namespace coursetest
