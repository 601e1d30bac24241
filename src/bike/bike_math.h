// SPDX-License-Identifier: MIT
#pragma once
// The bike's engine and gearbox arithmetic, free of the world so it can be
// checked line by line: revs and rev limiter, efficiency lookup, engine-sound
// pitch, steering lock by speed, and the gear-change state machine.
#include <vector>

namespace bike {

/// Rev limiter: revs above `kRevLimit` fall back to `kRevFallback` in the same step.
inline constexpr float kRevLimit = 5500.0f;     ///< rpm
inline constexpr float kRevFallback = 5200.0f;  ///< rpm

/// Average of the drive wheels' revs samples: sum / count for two or more, the sample for one, 0 for none.
float averageSample(float sum, int count);

/// Engine revs after one step: 0.95 of the old revs plus 0.05 of |sample × ratio|, then the limiter.
float nextMotorRPM(float motorRPM, float sample, float ratio);

/// Index into an efficiency table of `tableSize` entries of `tableStep` rpm each, clamped to the table.
/// A step of zero or less, or revs that are not a number, give index 0.
int efficiencyIndex(float motorRPM, float tableStep, int tableSize);

/// Entry of `table` for `motorRPM` (0 for an empty table).
float efficiencyAt(const std::vector<float>& table, float motorRPM, float tableStep);

/// Engine sound pitch: (revs − idle) / (upshift − idle) + 1.2, clamped to 1..10.
/// With upshift equal to idle the ratio term is left out.
float enginePitch(float motorRPM, float idleRPM, float shiftUpRPM);

/// Steer angle of one wheel (degrees): the lock shrinks in proportion to speed above `maxSteerAngle`.
/// A lock divisor that is not positive (a lock setting of 0) counts as 1.
float wheelSteerAngle(float steer, float maxSteer, float speed, float maxSteerAngle);

/// Traction control: the most motor torque (N·m) a drive wheel may carry so that its tyre pulls
/// `share` of its peak forward force, that is `share` × `peakValue` × `stiffness` × `load` (N)
/// times `radius` (m), then × `trim` (the slip feedback, 0..1). 0 for a wheel off the ground.
float tractionTorqueCap(float load, float peakValue, float stiffness, float radius, float share, float trim);

/// Slip feedback of the traction control after one step of `step` s: a tyre measured past its
/// friction peak (`forwardSlip` > `peakSlip`) cuts the trim by `kTractionCut`, down to
/// `kTractionFloor`; otherwise the trim recovers towards 1 at `kTractionRecover` per second.
inline constexpr float kTractionCut = 0.8f;      ///< trim kept per step past the peak (share)
inline constexpr float kTractionFloor = 0.3f;    ///< lowest trim (share of the cap)
inline constexpr float kTractionRecover = 2.0f;  ///< trim regained per second below the peak (1/s)
float tractionTrim(float trim, float forwardSlip, float peakSlip, float step);

/// Ratio of gear `currentGear` in `gears`; 0 when the index lies outside the table.
float gearRatio(const std::vector<float>& gears, int currentGear);

/// What the automatic gearbox asks for in one physics step.
enum class AutoShift { None, Up, Down };

/// The automatic gearbox's four rows, first match wins; `motorRPM` is the previous step's.
AutoShift automaticShift(int currentGear, float accel, float speed, bool brake, float motorRPM,
                         float shiftUpRPM, float shiftDownRPM);

/// Gear state: with manual gears (0, NeutralGear) is neutral and (0, !NeutralGear) reverse.
struct GearState {
  int currentGear = 0;
  bool NeutralGear = true;
};

/// One gear up if allowed (not above the last of `gearCount` gears); true when it changed or was accepted.
bool gearUp(GearState& s, bool automaticGear, int gearCount);

/// One gear down if allowed (not below reverse); true when accepted (manual neutral with
/// NeutralGear at index 1 is accepted and changes nothing, as a gear lever would).
bool gearDown(GearState& s, bool automaticGear);

}  // namespace bike
