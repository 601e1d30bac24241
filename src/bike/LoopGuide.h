// SPDX-License-Identifier: MIT
#pragma once
// Carries the bike round a loop piece: while its wheels are on a loop's deck, the bike's turn
// about the deck's normal is set to follow the loop's centre line. A loop's heading swings
// aside and back (its exit lies beside its entry), and a rider upside down over the top cannot
// be asked to steer that swing: without this, a loop is ridden only with an exact line.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/math/loop_path.h"

namespace bike {

class BikeControl;

class LoopGuide : public sky::Behaviour {
 public:
  float aimAhead = 7.0f;     ///< m along the centre line to the point the bike is turned towards
  float minSpeed = 3.0f;     ///< m/s below which the loop is left to the rider (a stall falls anyway)
  float offDeckTime = 0.3f;  ///< s with both wheels off the deck after which the loop is let go
  float rideHeight = 0.7f;   ///< m, the bike's origin above its wheels' contact line

  /// Index of the loop being ridden (-1 off every loop) and how far round it is (0..1).
  int loopIndex() const { return on_; }
  float progress() const { return progress_; }
  /// Loops the guide knows of in the scene.
  size_t loopCount() const { return loops_.size(); }

  void FixedUpdate() override;

  static void reflect(sky::Reflect<LoopGuide>& r) {
    SKY_FIELD(r, aimAhead).range(0.5, 50);
    SKY_FIELD(r, minSpeed).range(0, 100);
    SKY_FIELD(r, offDeckTime).range(0, 5);
    SKY_FIELD(r, rideHeight).range(0, 5);
  }

 private:
  struct Loop {
    sky::Ref<sky::GameObject> piece;
    sky::LoopPath path;
  };
  std::vector<Loop> loops_;
  sky::Ref<BikeControl> control_;  // the bike's controller, found once (a type look-up costs a step's worth)
  double scannedAt_ = -1e9;  // s (level time) of the last look for loop pieces
  int on_ = -1;
  float progress_ = 0.0f;
  float offDeck_ = 0.0f;
  void scan();
  bool enter(glm::vec3 wheels, glm::vec3 forward);
};

}  // namespace bike
