// SPDX-License-Identifier: MIT
#pragma once
// Game clocks. The engine owns one Time and advances it once per frame.

namespace sky {

struct Time {
  float timeScale = 1.0f;            ///< game speed; 1 normal, 0.0001 "nearly stopped" (unitless, >= 0)
  float fixedDeltaTime = 0.02f;      ///< physics step length (s of game time)
  float maximumDeltaTime = 1.0f / 3; ///< cap on one frame's real time (s); longer frames are cut

  float deltaTime = 0.0f;          ///< this frame's scaled time (s); the step length inside a physics step
  float unscaledDeltaTime = 0.0f;  ///< this frame's real time after the cap (s)
  double time = 0.0;               ///< scaled game time since start (s); physics-step time inside a step
  double unscaledTime = 0.0;       ///< real time since start (s)
  double timeSinceLevelLoad = 0.0; ///< scaled time since the current scene loaded (s)
  long frameCount = 0;             ///< frames completed
  bool inFixedStep = false;        ///< true while physics-step callbacks run
  bool inFrame = false;            ///< true while Engine::frame runs (frameCount is then this frame's)
};

}  // namespace sky
