// SPDX-License-Identifier: MIT
#include "bike/bike_math.h"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.h"

namespace bike {

// Pure functions for revs, sound pitch, steering, gear changes and traction control. They keep
// nothing between calls: the caller passes in the old revs, trim or gear state and stores what
// comes back. Gear index 0 serves as reverse, and with manual gears also as neutral, told apart by
// a flag.
float averageSample(float sum, int count) {
  if (count >= 2) return sum / static_cast<float>(count);
  return count == 1 ? sum : 0.0f;
}

float nextMotorRPM(float motorRPM, float sample, float ratio) {
  // Revs close 5 % of the gap per call: from 1000 with a sample of 300 and a ratio of 10 they
  // become 950 + 150 = 1100.
  float rpm = 0.95f * motorRPM + 0.05f * std::fabs(sample * ratio);
  return rpm > kRevLimit ? kRevFallback : rpm;
}

int efficiencyIndex(float motorRPM, float tableStep, int tableSize) {
  if (tableSize <= 0 || !(tableStep > 0.0f)) return 0;
  float k = std::trunc(motorRPM / tableStep);
  // Compare as floats first: converting inf or NaN to int is undefined.
  if (!(k > 0.0f)) return 0;
  // Infinite revs end here too, before the cast.
  if (k >= static_cast<float>(tableSize)) return tableSize - 1;
  return static_cast<int>(k);
}

float efficiencyAt(const std::vector<float>& table, float motorRPM, float tableStep) {
  if (table.empty()) return 0.0f;
  return table[efficiencyIndex(motorRPM, tableStep, static_cast<int>(table.size()))];
}

float enginePitch(float motorRPM, float idleRPM, float shiftUpRPM) {
  float span = shiftUpRPM - idleRPM;
  float ratio = span != 0.0f ? (motorRPM - idleRPM) / span : 0.0f;
  // Idle revs give 1.2 and upshift revs 2.2, so the lower clamp only acts below idle.
  return sky::clamp(ratio + 1.2f, 1.0f, 10.0f);
}

float wheelSteerAngle(float steer, float maxSteer, float speed, float maxSteerAngle) {
  // With a limit of 10, speed 25 divides the lock by 2.5, and from speed 100 on the divisor stays
  // at 10.
  float divisor = sky::clamp(speed / maxSteerAngle, 1.0f, maxSteerAngle);
  if (!(divisor > 0.0f)) divisor = 1.0f;
  return steer * maxSteer / divisor;
}

float gearRatio(const std::vector<float>& gears, int currentGear) {
  if (currentGear < 0 || currentGear >= static_cast<int>(gears.size())) return 0.0f;
  return gears[static_cast<size_t>(currentGear)];
}

AutoShift automaticShift(int currentGear, float accel, float speed, bool brake, float motorRPM,
                         float shiftUpRPM, float shiftDownRPM) {
  // Throttle against the current direction is settled in these two rows, so the rev rows below
  // cannot shift while the bike is still rolling too fast.
  if (currentGear == 1 && accel < 0.0f) return speed < 1.0f ? AutoShift::Down : AutoShift::None;
  if (currentGear == 0 && accel > 0.0f) return speed < 5.0f ? AutoShift::Up : AutoShift::None;
  if (motorRPM > shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) return AutoShift::Up;
  if (motorRPM < shiftDownRPM && currentGear >= 2) return AutoShift::Down;
  return AutoShift::None;
}

bool gearUp(GearState& s, bool automaticGear, int gearCount) {
  if (s.currentGear >= gearCount - 1) return false;
  if (!automaticGear && s.currentGear == 0) {
    // Leaving reverse by hand takes two calls: the first sets neutral, the second engages gear 1.
    if (s.NeutralGear) {
      s.NeutralGear = false;
      s.currentGear = 1;
    } else {
      s.NeutralGear = true;
    }
  } else {
    s.currentGear += 1;
  }
  return true;
}

bool gearDown(GearState& s, bool automaticGear) {
  if (s.currentGear < 1 && !s.NeutralGear) return false;
  if (automaticGear) {
    // An automatic box has no neutral; should the flag be set anyway, stay at reverse.
    if (s.currentGear > 0) s.currentGear -= 1;
    return true;
  }
  // Going down by hand from gear 2 gives gear 1, then neutral (0, true), then reverse (0, false).
  if (s.currentGear == 0) s.NeutralGear = false;
  else if (s.currentGear == 1 && !s.NeutralGear) s.NeutralGear = true, s.currentGear = 0;
  else if (s.currentGear > 1) s.currentGear -= 1;
  return true;
}

float tractionTorqueCap(float load, float peakValue, float stiffness, float radius, float share, float trim) {
  if (!(load > 0.0f)) return 0.0f;
  return std::max(0.0f, share * peakValue * stiffness * load * radius * trim);
}

float tractionTrim(float trim, float forwardSlip, float peakSlip, float step) {
  if (!std::isfinite(trim)) trim = 1.0f;
  // Cuts compound: 1, 0.8, 0.64. Recovery is linear, so a 0.02 s step adds 0.04.
  if (forwardSlip > peakSlip) return std::max(kTractionFloor, trim * kTractionCut);
  return std::min(1.0f, trim + kTractionRecover * step);
}

}  // namespace bike
