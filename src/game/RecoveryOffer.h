// SPDX-License-Identifier: MIT
#pragma once
// Shows the gameplay HUD's recovery button when the ridden bike cannot go on by itself: lying
// on its side (or crashed) for a moment, or stuck with the throttle held. The button (or its
// key) sets the bike upright where it lies; a bike that is upright but still stuck goes back
// to its last checkpoint instead, so a run never dead-ends.
#include "platform/core/behaviour.h"

namespace game {

class RecoveryOffer : public sky::Behaviour {
 public:
  sky::Ref<sky::GameObject> button;  ///< the HUD button, shown while the bike needs help
  float stuckSpeed = 2.0f;           ///< bike speed units below which a throttled bike counts as stuck
  float stuckSeconds = 3.0f;         ///< s of game time stuck with the throttle held before the offer
  float lyingSeconds = 1.0f;         ///< s of game time on its side (or crashed) before the offer
  float uprightY = 0.5f;             ///< the bike's up axis must rise above this (world y, 0..1) to count as upright
  float slowSpeed = 10.0f;           ///< bike speed units: faster than this it is riding (a loop), not lying

  void Update() override;
  /// Bound to the button: upright the bike where it lies, or respawn it at the checkpoint.
  void recover();
  /// The offer is showing.
  bool offered() const;

  static void reflect(sky::Reflect<RecoveryOffer>& r);

 private:
  float stuckFor_ = 0.0f, lyingFor_ = 0.0f;
};

}  // namespace game
