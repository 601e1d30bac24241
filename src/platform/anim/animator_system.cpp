// SPDX-License-Identifier: MIT
#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace sky {

void AnimatorSystem::add(Animator& animator) {
  for (auto& a : animators_)
    if (a.get() == &animator) return;
  animators_.emplace_back(&animator);
}

void AnimatorSystem::animate(float dt) {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a || !a->isActiveAndEnabled(); });
  float realDt = scene_.engine().time().unscaledDeltaTime;
  // The count is taken up front: events may enable other animators, which join the list
  // and run from the next frame. Indices, not a copy, so a frame allocates nothing.
  const size_t count = animators_.size();
  for (size_t i = 0; i < count; ++i)
    if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled())
      a->advance(a->unscaledTime ? realDt : dt, *this);
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->gameObject().forEachBehaviour([](Behaviour& b) {
      if (b.isActiveAndEnabled()) b.OnAnimatorIK(0);
    });
    if (a->solveIK) a->solveIK(*a);
  }
}

}  // namespace sky
