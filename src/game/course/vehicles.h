// SPDX-License-Identifier: MIT
#pragma once
// Volumes that drive the course's two scripted vehicles ("race" and "reverse").
#include "platform/core/behaviour.h"

namespace game::course {

/// Stops the reversing vehicle and sends the racing one off.
class RaceCar : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> raceBtn;     ///< object whose animator race_ stops
  sky::Ref<sky::GameObject> reverseBtn;  ///< not read
  void OnTriggerEnter(sky::Collider* other) override;
  /// Stops the animator of raceBtn.
  void race_();
  static void reflect(sky::Reflect<RaceCar>& r) {
    SKY_FIELD(r, raceBtn);
    SKY_FIELD(r, reverseBtn);
    r.op("race_", &RaceCar::race_);
  }
};

/// Starts the reversing vehicle and stops the racing one.
class ReverseCar : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> reverseButton;  ///< not read
  sky::Ref<sky::GameObject> racebtn;        ///< not read
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<ReverseCar>& r) {
    SKY_FIELD(r, reverseButton);
    SKY_FIELD(r, racebtn);
  }
};

/// Stops the racing vehicle.
class off_race : public sky::Behaviour {
 public:
  void OnTriggerEnter(sky::Collider* other) override;
  static void reflect(sky::Reflect<off_race>&) {}
};

}  // namespace game::course
