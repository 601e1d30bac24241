// SPDX-License-Identifier: MIT
#include "platform/core/gamepad.h"

#include <algorithm>
#include <cmath>

namespace sky {

// Rescaling past the dead zone makes steering start from 0 instead of jumping: with a zone of
// 0.15, a stick at 0.575 gives 0.425 / 0.85 = 0.5. The arrow keys compare this rescaled value, so
// stickAsKey 0.6 is reached at a raw deflection of 0.66.
void GamepadFeed::apply(Input& input, const GamepadAxes& a) {
  const float x = std::clamp(a.leftX, -1.0f, 1.0f);
  const float mag = std::abs(x);
  const float steer = mag < stickDeadZone ? 0.0f : std::copysign((mag - stickDeadZone) / (1.0f - stickDeadZone), x);
  const float throttle = std::clamp(a.triggerRight, 0.0f, 1.0f);
  const float brake = std::clamp(a.triggerLeft, 0.0f, 1.0f);
  input.setAxisExternal("Horizontal", steer);
  input.setAxisExternal("Vertical", throttle - brake);
  setKey(input, 0, throttle > triggerAsKey);
  setKey(input, 1, brake > triggerAsKey);
  setKey(input, 2, steer < -stickAsKey);
  setKey(input, 3, steer > stickAsKey);
}

void GamepadFeed::release(Input& input) { apply(input, GamepadAxes{}); }

// Slots follow the order of kKeys. held_ limits calls to changes, though apply may run every
// frame.
void GamepadFeed::setKey(Input& input, int slot, bool held) {
  if (held_[slot] == held) return;
  held_[slot] = held;
  if (held) input.keyDown(kKeys[slot], KeySource::PadAnalog);
  else input.keyUp(kKeys[slot], KeySource::PadAnalog);
}

}  // namespace sky
