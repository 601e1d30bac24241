// SPDX-License-Identifier: MIT
#pragma once
// Scalar helpers the behaviours use for steering, lean, timers and camera smoothing.
//
// Angles are in degrees. Every function is total: no input makes it throw or
// divide by zero; degenerate lengths and smooth times are handled as noted.

namespace sky {

/// lo when x < lo, hi when x > hi, else x.
float clamp(float x, float lo, float hi);

/// clamp(x, 0, 1).
float clamp01(float x);

/// a + (b - a) * clamp01(t).
float lerp(float a, float b, float t);

/// a + (b - a) * t with t unrestricted (extrapolates outside 0..1).
float lerpUnclamped(float a, float b, float t);

/// Where v lies between a and b as 0..1 (clamped); 0 when a == b.
float inverseLerp(float a, float b, float v);

/// target when |target - current| <= maxStep, else current moved by maxStep towards target.
float approach(float current, float target, float maxStep);

/// x - floor(x / L) * L clamped to 0..L, i.e. x folded into 0..L; 0 when L <= 0.
float wrap(float x, float L);

/// Same as wrap: t folded into 0..length.
float repeat(float t, float length);

/// t bouncing between 0 and length: 0, 1, ... length, length - 1, ... 0, and so on; 0 when length <= 0.
float pingPong(float t, float length);

/// Shortest signed turn from a to b, in -180..180 degrees.
float deltaAngle(float a, float b);

/// a turned the short way towards b by the fraction clamp01(t); the result is not folded into 0..360.
float lerpAngle(float a, float b, float t);

/// current turned the short way towards target by at most maxDelta degrees; target once within reach.
float moveTowardsAngle(float current, float target, float maxDelta);

/// Critically damped spring from current towards target over dt seconds.
/// `velocity` (units/s) is carried between calls; smoothTime (s, floored at 0.0001) is roughly
/// the time to reach the target; maxSpeed (units/s) caps how fast the value may move.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt);

/// smoothDamp for angles in degrees: heads for target the short way round.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float dt);

/// 1 when x >= 0 (zero counts as positive), else -1.
float sign(float x);

/// True when a and b differ by less than a millionth of the larger magnitude.
bool approximately(float a, float b);

}  // namespace sky
