// SPDX-License-Identifier: MIT
#pragma once
// The ghost of the player's best run. Every ride is recorded as poses of the ridden bike and
// its rider (the root in the world, each drawn part in the root's frame) on the level clock;
// when the ride finishes as the new best (or no ghost of that level and bike is kept yet) the
// run goes to ghosts/ in the data folder. The next ride of that level on that bike shows it as
// a translucent copy of the bike and rider, replaying those poses by the level clock. The
// ghost has draw components only: no body, no collider, nothing the player's ride can meet.
//
// A kept ghost is shown only when it was recorded on the same course and bike tuning (their
// hashes, as recorded rides use); otherwise it waits, unshown, for the next finish to replace
// it. Store key "options.ghost": 0 hides the ghost (absent: shown); recording goes on either way.
#include <filesystem>
#include <string>

#include "game/ghost_file.h"
#include "platform/core/behaviour.h"

namespace sky {
class Transform;
}

namespace game {

class GhostRide : public sky::Behaviour {
 public:
  glm::vec4 tint{0.85f, 0.95f, 1.0f, 1.0f};  ///< colour of every ghost part (linear RGBA), times the material's
  std::string material = "ghost";            ///< the translucent material the ghost is drawn with
  float sampleInterval = 0.05f;              ///< s of ride time between two recorded poses

  static inline sky::Ref<GhostRide> ins;     ///< the live ghost of the gameplay scene

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// The ride crossed the finish in `timeMs`; `newBest` when the store took it as the best.
  /// Keeps this ride as the ghost when it is the new best or no sound ghost is kept yet.
  void rideFinished(long timeMs, bool newBest);

  /// The ghost's root object while a kept ghost is loaded for this ride, else null.
  sky::GameObject* ghost() const { return ghost_.get(); }
  /// The kept run being shown (meaningful while ghost() is not null).
  const GhostRun& shown() const { return shown_; }
  /// This ride's poses so far.
  const GhostRun& recording() const { return recording_; }
  /// The file this level and bike keep their ghost in; empty without a data folder.
  const std::filesystem::path& file() const { return file_; }

  static void reflect(sky::Reflect<GhostRide>& r);

 private:
  bool setUp();
  void loadKept();
  void buildGhost(sky::GameObject& bike);
  void record(float rideTime, bool finished);
  void replay(float rideTime);
  bool optionOn() const;

  bool ready_ = false, recordingDone_ = false, keptIsSound_ = false;
  sky::Ref<sky::GameObject> bike_;
  std::vector<sky::Ref<sky::GameObject>> parts_;  // the ridden bike's drawn parts, recording order
  sky::Ref<sky::GameObject> ghost_;
  std::vector<sky::Ref<sky::GameObject>> ghostParts_;
  GhostRun recording_, shown_;
  GhostSample pose_;  // scratch, reused every frame
  std::filesystem::path file_;
};

}  // namespace game
