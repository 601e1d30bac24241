// SPDX-License-Identifier: MIT
#pragma once
// The demo run (--autopilot keyboard): the autopilot rides the started level through the
// same key path a keyboard takes, accepts the continue offer after a fall, and ends the run
// with one summary line:
//   autopilot: level N bike I finished yes|no time T s falls F air A s max-air M s loops L
#include <functional>
#include <string>

#include "game/autopilot.h"

namespace sky {
class Engine;
}

namespace game {

struct AutopilotRunOptions {
  int level = 1;
  int bike = 0;
  AutopilotSettings rider;
  float limitSeconds = 300.0f;       ///< s of game time before the run gives up
  float offerPatienceSeconds = 20.0f;  ///< s of real time an accepted offer may take to bring the bike back
};

/// What one run did; `line()` is the summary line.
struct AutopilotReport {
  int level = 0, bike = 0;
  bool finished = false;
  float time = 0.0f;    ///< s of game time from the start to the finish line (or to the end)
  int falls = 0;        ///< fall-zone entries (each opens the continue offer)
  float air = 0.0f;     ///< s with both wheels off the ground
  float maxAir = 0.0f;  ///< s, longest single flight
  int loops = 0;        ///< loops ridden through (followed entry to exit on the deck, left upright)
  std::string line() const;
};

/// Installs the run on `engine`: from the first gameplay frame on, the autopilot rides; when
/// the level is won, fails for good or runs out of time, `done` gets the report and the
/// engine is asked to quit.
void installAutopilotRun(sky::Engine& engine, AutopilotRunOptions options,
                         std::function<void(const AutopilotReport&)> done);

}  // namespace game
