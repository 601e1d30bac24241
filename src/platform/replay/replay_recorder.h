// SPDX-License-Identifier: MIT
#pragma once
// Records a ride as it runs: every input feed between two frames goes into the next
// frame's record, with the step that frame is run with.
#include "platform/replay/replay_format.h"

namespace sky {

class Engine;

class ReplayRecorder {
 public:
  explicit ReplayRecorder(Engine& engine);  ///< listens to the engine's input from now on
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  /// Starts the recording before the ride's first frame; the engine's clocks go into `header`.
  void begin(ReplayHeader header);
  bool recording() const { return recording_; }
  /// Stops taking frames (the ride's scene was left); what was recorded stays.
  void stop() { recording_ = false; }
  /// An event the shell feeds outside Input (a scripted click, the window losing focus).
  void shellEvent(InputEvent e);
  /// Closes the frame just run with `step` real seconds.
  void endFrame(float step);
  Replay& replay() { return replay_; }

 private:
  Engine& engine_;
  Replay replay_;
  std::vector<InputEvent> pending_;
  bool recording_ = false;
};

/// Feeds one frame's recorded events: Input kinds through Input::apply, UI kinds by
/// object path. Returns "" or what could not be played (an object path that names nothing).
std::string applyReplayEvents(Engine& engine, const ReplayFrame& frame);

/// Sets the engine's clocks to those a recording began with.
void restoreReplayClocks(Engine& engine, const ReplayHeader& header);

}  // namespace sky
