// SPDX-License-Identifier: MIT
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/anim/animator_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/ui/widgets.h"

namespace sky {

namespace {

// Plays one clip on an object by moving a clip time and writing sampled values to the curves'
// targets. AnimatorSystem calls advance each frame; it binds the named clip on first use or after
// a name change, writes the pose, then fires the events in the span just covered, so an operation
// sees this frame's pose. applyPose and fireEvents pair targets and calls with the clip's curves
// and events by index, so bind must keep those lists in step.
template <class V>
V* findParam(std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  for (auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}

template <class V>
V readParam(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  for (auto& [n, v] : list)
    if (n == name) return v;
  return V{};
}

constexpr int kMaxWrapsPerFrame = 64;  // a looping clip far shorter than a frame fires at most this often

}  // namespace

// Bound targets point into the original's object tree, so they are left empty and the copy binds
// its own on its first advance. IK goals start at their defaults too.
Animator::Animator(const Animator& other)
    : Component(other),
      clip(other.clip),
      speed(other.speed),
      unscaledTime(other.unscaledTime),
      solveIK(other.solveIK),
      floats_(other.floats_),
      bools_(other.bools_) {}

// The first set of a name appends it and later ones overwrite, so names stay unique and a search
// can stop at the first match.
void Animator::setFloat(std::string_view name, float value) {
  if (float* v = findParam(floats_, name)) *v = value;
  else floats_.emplace_back(std::string(name), value);
}
float Animator::getFloat(std::string_view name) const { return readParam(floats_, name); }
void Animator::setBool(std::string_view name, bool value) {
  if (bool* v = findParam(bools_, name)) *v = value;
  else bools_.emplace_back(std::string(name), value);
}
bool Animator::getBool(std::string_view name) const { return readParam(bools_, name); }

void Animator::setIKPosition(AvatarIKGoal goal, glm::vec3 position) { ik_[static_cast<int>(goal)].position = position; }
void Animator::setIKRotation(AvatarIKGoal goal, glm::quat rotation) { ik_[static_cast<int>(goal)].rotation = rotation; }
void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
  ik_[static_cast<int>(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) {
  ik_[static_cast<int>(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
glm::vec3 Animator::getIKPosition(AvatarIKGoal goal) const { return ik_[static_cast<int>(goal)].position; }
glm::quat Animator::getIKRotation(AvatarIKGoal goal) const { return ik_[static_cast<int>(goal)].rotation; }
float Animator::getIKPositionWeight(AvatarIKGoal goal) const { return ik_[static_cast<int>(goal)].positionWeight; }
float Animator::getIKRotationWeight(AvatarIKGoal goal) const { return ik_[static_cast<int>(goal)].rotationWeight; }

// Only resets state; the pose changes and events at time 0 fire on the next advance.
void Animator::restart() {
  time_ = 0.0f;
  fresh_ = true;
  finished_ = false;
}

void Animator::onEnable() {
  restart();
  bound_ = nullptr;  // targets are found again: this may be a fresh copy of a template
  // The system drops disabled animators from its list, so each enabling has to add this one again.
  if (auto* s = scene().system<AnimatorSystem>()) s->add(*this);
}

// Leaves time_ and finished_ alone: a clip swapped in mid-play carries on from the current time
// unless restart() is called.
void Animator::bind(const AnimationClip& c) {
  bound_ = &c;
  boundName_ = clip;
  curveTargets_.clear();
  for (auto& curve : c.curves)
    curveTargets_.emplace_back(curve.path.empty() ? &gameObject() : gameObject().findChild(curve.path));
  eventCalls_.clear();
  const TypeRegistry& types = engine().types();
  for (auto& e : c.events) {
    Binding b;
    b.type = e.type;
    b.op = e.op;
    b.typeInfo = types.find(e.type);
    b.opInfo = b.typeInfo ? b.typeInfo->op(e.op) : nullptr;
    if (!b.opInfo || !coerceArg(e.arg, b.opInfo->arg, b.arg)) {
      spdlog::warn("{}: clip \"{}\" event {}.{} has no such operation or argument", gameObject().path(), c.name,
                   e.type, e.op);
      // The failed entry is still pushed below, because eventCalls_[i] must belong to c.events[i].
      b.opInfo = nullptr;
    }
    // Records that a path was given, which a null target alone would not tell.
    b.hasTarget = !e.path.empty();
    if (b.hasTarget) b.target.reset(gameObject().findChild(e.path));
    eventCalls_.push_back(std::move(b));
  }
}

void Animator::applyPose(const AnimationClip& c, float t) {
  for (size_t i = 0; i < c.curves.size(); ++i) {
    GameObject* g = curveTargets_[i].get();
    if (!g) continue;
    const ClipCurve& curve = c.curves[i];
    glm::vec3 v = curve.sample(t);
    switch (curve.property) {
      case ClipProperty::Position: g->transform().setLocalPosition(v); break;
      // Angles blend as plain numbers, so halfway from 350 to 10 is 180, not 0; write 370 to turn
      // the short way.
      case ClipProperty::Rotation: g->transform().setLocalRotation(euler(v)); break;
      case ClipProperty::Scale: g->transform().setLocalScale(v); break;
      case ClipProperty::FillAmount:
        if (auto* img = g->getComponent<Image>()) img->fillAmount = v.x;
        break;
      case ClipProperty::Alpha:
        // An Image wins over a Text on the same object.
        if (auto* img = g->getComponent<Image>()) img->color.a = v.x;
        else if (auto* txt = g->getComponent<Text>()) txt->color.a = v.x;
        break;
    }
  }
}

// The span excludes `from` and includes `to`, so consecutive frames fire an event once: one at
// time 2 fires for 1.5 to 2 and not again for 2 to 2.5. `includeFrom` takes in the start after a
// restart or a wrap.
void Animator::fireEvents(const AnimationClip& c, float from, float to, bool includeFrom) {
  for (size_t i = 0; i < c.events.size(); ++i) {
    float t = c.events[i].time;
    bool due = (t > from || (includeFrom && t >= from)) && t <= to;
    if (due) eventCalls_[i].invoke(gameObject());
  }
}

void Animator::advance(float dt, AnimatorSystem& system) {
  if (clip.empty()) return;
  if (!bound_ || boundName_ != clip) {
    std::string err;
    const AnimationClip* c = system.clips().get(clip, &err);
    // bound_ is not updated on failure, so the lookup is tried again on the next advance.
    if (!c) {
      if (!reported_) spdlog::warn("{}: animator plays nothing: {}", gameObject().path(), err);
      reported_ = true;
      return;
    }
    bind(*c);
  }
  if (finished_) return;
  const AnimationClip& c = *bound_;
  float from = time_;
  // A negative product counts as 0, so the clip stands still and never plays backwards.
  float to = time_ + std::max(0.0f, dt * speed);
  bool includeFrom = fresh_;
  fresh_ = false;
  if (!c.loop) {
    if (to >= c.length) {
      to = c.length;
      finished_ = true;
    }
    // State is stored before events fire, so an event that calls restart() is not overwritten
    // afterwards.
    time_ = to;
    applyPose(c, to);
    fireEvents(c, from, to, includeFrom);
    return;
  }
  // With length 2, time 1.5 and a step of 1, `to` is 2.5: one wrap and a new time of 0.5. The loop
  // fires events after 1.5 up to 2, and the last call those from 0 to 0.5.
  int wraps = std::min(static_cast<int>(std::floor(to / c.length)), kMaxWrapsPerFrame);
  time_ = std::fmod(to, c.length);
  applyPose(c, time_);
  // Copies: an event may restart this animator or change its clip.
  const AnimationClip* clipNow = bound_;
  for (int w = 0; w < wraps && bound_ == clipNow; ++w) {
    fireEvents(c, from, c.length, includeFrom);
    from = 0.0f;
    includeFrom = true;
  }
  if (bound_ == clipNow) fireEvents(c, from, std::fmod(to, c.length), includeFrom);
}

}  // namespace sky
