// SPDX-License-Identifier: MIT
#pragma once
// How a game controller's analogue controls become the input's axes and keys. The stick
// and triggers set the axes directly, so they stay analogue; past a threshold they also hold
// the arrow keys (as a pad-analogue source), so menus and code that read keys see the pad.
#include <array>

#include "platform/core/input.h"

namespace sky {

/// Raw analogue positions of one pad.
struct GamepadAxes {
  float leftX = 0.0f;         ///< stick, -1 (left) .. 1 (right)
  float triggerLeft = 0.0f;   ///< 0 (released) .. 1 (fully pulled): brake / reverse
  float triggerRight = 0.0f;  ///< 0 .. 1: throttle
};

class GamepadFeed {
 public:
  float stickDeadZone = 0.15f;  ///< stick deflection ignored around the centre (0..1)
  float triggerAsKey = 0.35f;   ///< trigger travel that also holds the throttle/brake key (0..1)
  float stickAsKey = 0.6f;      ///< stick deflection that also holds an arrow key (0..1)

  /// Publishes `axes` as "Horizontal" (stick past the dead zone, rescaled to reach ±1) and
  /// "Vertical" (right trigger minus left), and holds or releases the arrow keys.
  void apply(Input& input, const GamepadAxes& axes);
  /// Centres everything this feed set (pad removed, focus lost).
  void release(Input& input);

 private:
  void setKey(Input& input, int slot, bool held);
  static constexpr std::array<const char*, 4> kKeys{"Up", "Down", "Left", "Right"};
  std::array<bool, 4> held_{};
};

}  // namespace sky
