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
  // A snapshot: events may enable other animators (which then join next frame).
  std::vector<Ref<Animator>> now = animators_;
  for (auto& ref : now)
    if (Animator* a = ref.get(); a && a->isActiveAndEnabled()) a->advance(a->unscaledTime ? realDt : dt, *this);
  for (auto& ref : now) {
    Animator* a = ref.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->gameObject().forEachBehaviour([](Behaviour& b) {
      if (b.isActiveAndEnabled()) b.OnAnimatorIK(0);
    });
    if (a->solveIK) a->solveIK(*a);
  }
}

}  // namespace sky
