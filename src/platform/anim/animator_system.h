// SPDX-License-Identifier: MIT
#pragma once
// Per-scene animation: after LateUpdate it advances every enabled animator, applies
// its pose and events, then runs the IK pass (OnAnimatorIK(0) on the behaviours of
// each animator's object, then the animator's solver).
#include <memory>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/clip_library.h"
#include "platform/core/scene.h"

namespace sky {

class AnimatorSystem : public SceneSystem {
 public:
  AnimatorSystem(Scene& scene, std::shared_ptr<ClipLibrary> clips) : scene_(scene), clips_(std::move(clips)) {}

  /// `dt` is the frame's scaled time (s); animators with unscaledTime use the real frame time.
  void animate(float dt) override;
  /// Called by an animator when it becomes active and enabled.
  void add(Animator& animator);
  ClipLibrary& clips() { return *clips_; }
  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
  std::shared_ptr<ClipLibrary> clips_;
  std::vector<Ref<Animator>> animators_;
};

}  // namespace sky
