// SPDX-License-Identifier: MIT
#include "platform/replay/replay_recorder.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"

namespace sky {

// Gathers the engine's input in one pending list, files it with the frame it belongs to, and can
// feed such frames back. The input observer and shellEvent both append to that list, which keeps
// arrival order, and endFrame moves it into the replay. Events and frames are dropped until begin
// is called. For playback, restoreReplayClocks puts back the clocks that begin saved, and
// applyReplayEvents then feeds each frame's events.
ReplayRecorder::ReplayRecorder(Engine& engine) : engine_(engine) {
  engine_.input().observer = [this](const InputEvent& e) {
    if (recording_) pending_.push_back(e);
  };
}

ReplayRecorder::~ReplayRecorder() { engine_.input().observer = nullptr; }

void ReplayRecorder::begin(ReplayHeader header) {
  const Time& t = engine_.time();
  header.time = t.time;
  header.unscaledTime = t.unscaledTime;
  header.frameCount = t.frameCount;
  header.accumulator = engine_.physicsAccumulator();
  header.timeScale = t.timeScale;
  replay_ = Replay{};
  replay_.header = header;
  pending_.clear();
  recording_ = true;
}

void ReplayRecorder::shellEvent(InputEvent e) {
  if (recording_) pending_.push_back(std::move(e));
}

void ReplayRecorder::endFrame(float step) {
  if (!recording_) return;
  replay_.frames.push_back(ReplayFrame{step, std::move(pending_)});
  // A moved-from vector has no guaranteed contents, so this makes the next frame start empty.
  pending_.clear();
}

std::string applyReplayEvents(Engine& engine, const ReplayFrame& frame) {
  using K = InputEvent::Kind;
  for (const InputEvent& e : frame.events) {
    if (e.kind == K::UiPress || e.kind == K::UiRelease || e.kind == K::UiClick) {
      GameObject* g = engine.scene().findPath(e.name);
      // The scene's own object wins if both have the path.
      if (!g) g = engine.persistent().findPath(e.name);
      if (!g) return "no object " + e.name + " to press";
      if (e.kind == K::UiClick) uiClick(*g);
      else if (e.kind == K::UiPress) uiPress(*g);
      else uiRelease(*g, true);
    } else if (e.kind != K::FocusLost) {
      engine.input().apply(e);
    }
  }
  return "";
}

void restoreReplayClocks(Engine& engine, const ReplayHeader& h) {
  Time& t = engine.time();
  t.time = h.time;
  t.unscaledTime = h.unscaledTime;
  t.frameCount = h.frameCount;
  t.timeScale = h.timeScale;
  engine.setPhysicsAccumulator(h.accumulator);
}

}  // namespace sky
