// SPDX-License-Identifier: MIT
#pragma once
// Plays one keyframed clip on its object while enabled, holds named float and bool
// parameters for behaviours, and carries the per-limb IK goals of its IK pass.
// Enabling restarts the clip from its start; disabling stops it where it is.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/ik_goal.h"
#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

struct AnimationClip;
class AnimatorSystem;

class Animator : public Component {
 public:
  std::string clip;           ///< clip name (content/clips/<clip>.json); empty plays nothing
  float speed = 1.0f;         ///< playback rate (clip seconds per game second)
  bool unscaledTime = false;  ///< advance on real time, so it runs while the game is nearly stopped

  Animator() = default;
  /// Copies settings and parameters, not the playing state (a copy starts fresh).
  Animator(const Animator& other);

  // ---- Parameters, by name (0 / false when never set) ----
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;

  // ---- IK goals, set during OnAnimatorIK ----
  void setIKPosition(AvatarIKGoal goal, glm::vec3 position);
  void setIKRotation(AvatarIKGoal goal, glm::quat rotation);
  void setIKPositionWeight(AvatarIKGoal goal, float weight);  ///< clamped to 0..1
  void setIKRotationWeight(AvatarIKGoal goal, float weight);  ///< clamped to 0..1
  glm::vec3 getIKPosition(AvatarIKGoal goal) const;
  glm::quat getIKRotation(AvatarIKGoal goal) const;
  float getIKPositionWeight(AvatarIKGoal goal) const;
  float getIKRotationWeight(AvatarIKGoal goal) const;
  const IKGoals& ikGoals() const { return ik_; }
  /// Runs after the behaviours' OnAnimatorIK each evaluation (a rig's solver plugs in here).
  std::function<void(Animator&)> solveIK;

  // ---- Playback ----
  /// Clip time now (s); 0 right after enabling.
  float playbackTime() const { return time_; }
  /// True once a one-shot clip has reached its end.
  bool finished() const { return finished_; }
  /// Starts the clip again from its start (also what enabling does).
  void restart();
  /// Advances by `dt` seconds of the clock this animator follows, applies the pose, fires events.
  void advance(float dt, AnimatorSystem& system);

  static void reflect(Reflect<Animator>& r) {
    SKY_FIELD(r, clip).names("clip");
    SKY_FIELD(r, speed);
    SKY_FIELD(r, unscaledTime);
    r.op("restart", &Animator::restart);
  }

 protected:
  void onEnable() override;

 private:
  void bind(const AnimationClip& c);
  void applyPose(const AnimationClip& c, float t);
  void fireEvents(const AnimationClip& c, float from, float to, bool includeFrom);

  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, bool>> bools_;
  IKGoals ik_{};
  const AnimationClip* bound_ = nullptr;
  std::string boundName_;
  std::vector<Ref<GameObject>> curveTargets_;  // resolved when the clip is bound
  std::vector<Binding> eventCalls_;
  float time_ = 0.0f;
  bool fresh_ = true;  // no evaluation since the (re)start: events at time 0 are due
  bool finished_ = false;
  bool reported_ = false;  // a missing clip is logged once
};

}  // namespace sky
