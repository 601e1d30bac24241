// SPDX-License-Identifier: MIT
#pragma once
// The volumes that end a ride: the finish line, the fall zone, and the end of
// the continue offer's countdown.
#include "platform/core/behaviour.h"

namespace game::course {

/// Finish line: takes the bike's controls away and raises the win flag 2.5 s later.
class win : public sky::Behaviour {
 public:
  void OnTriggerEnter(sky::Collider* other) override;
  /// Raises GameController::iswin.
  void win_();
  static void reflect(sky::Reflect<win>& r) { r.op("win_", &win::win_); }
};

/// Fall zone under the course: silences the engine and opens the continue offer.
class fail : public sky::Behaviour {
 public:
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<fail>&) {}
};

/// End of the continue offer's countdown (an animation event): the level is failed.
class check_circls : public sky::Behaviour {
 public:
  void check();
  static void reflect(sky::Reflect<check_circls>& r) { r.op("check", &check_circls::check); }
};

}  // namespace game::course
