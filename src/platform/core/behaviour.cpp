// SPDX-License-Identifier: MIT
#include "platform/core/behaviour.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace sky {

// Gives behaviours their engine shortcuts, delayed calls and resumable tasks. Nothing is run from
// a timer here: each request becomes an entry in a list of the scene, tagged with this behaviour
// as owner, and cancelling or querying goes through the same lists by that owner.
Time& Behaviour::time() const { return engine().time(); }
Input& Behaviour::input() const { return engine().input(); }
PrefStore& Behaviour::prefs() const { return engine().prefs(); }

void Behaviour::onEnable() {
  // Once started_ is set, enabling the behaviour again does not queue another Start.
  if (!started_) scene().pendingStart_.push_back(this);
}

void Behaviour::Invoke(std::string_view method, float delaySeconds) {
  Scene::DelayedCall call;
  call.owner.reset(this);
  call.method = std::string(method);
  // With the clock at 10 s and a delay of 2 s, the call is due at 12 s.
  call.due = time().time + delaySeconds;
  scene().delayed_.push_back(std::move(call));
}

void Behaviour::InvokeRepeating(std::string_view method, float delaySeconds, float intervalSeconds) {
  Scene::DelayedCall call;
  call.owner.reset(this);
  call.method = std::string(method);
  call.due = time().time + delaySeconds;
  call.interval = std::max(intervalSeconds, 1e-4f);  // a zero interval would fire forever in one frame
  call.repeating = true;
  scene().delayed_.push_back(std::move(call));
}

void Behaviour::CancelInvoke() {
  std::erase_if(scene().delayed_, [this](const Scene::DelayedCall& c) { return c.owner.get() == this; });
}

void Behaviour::CancelInvoke(std::string_view method) {
  std::erase_if(scene().delayed_,
                [&](const Scene::DelayedCall& c) { return c.owner.get() == this && c.method == method; });
}

bool Behaviour::IsInvoking(std::string_view method) const {
  return std::any_of(scene().delayed_.begin(), scene().delayed_.end(),
                     [&](const Scene::DelayedCall& c) { return c.owner.get() == this && c.method == method; });
}

void Behaviour::StartCoroutine(Task task) {
  if (!task.valid()) return;
  // The first stretch runs inside this call, so a task that never waits is done here and needs no
  // entry. Only after it has run does waitSeconds() tell the task's first wait.
  task.resume();
  if (task.done()) return;
  auto entry = std::make_unique<Scene::TaskEntry>();
  entry->owner.reset(this);
  entry->resumeAt = time().time + task.waitSeconds();
  // A zero wait resumes on a later frame: the next one when started inside a frame,
  // the coming one when started between frames.
  entry->resumeFrame = time().frameCount + (time().inFrame ? 1 : 0);
  // Moved last, because the wait above is still read from task.
  entry->task = std::move(task);
  scene().tasks_.push_back(std::move(entry));
}

void Behaviour::StartCoroutine(std::string_view method, const Arg& arg) {
  if (!typeInfo() || !typeInfo()->call(*this, method, arg))
    spdlog::error("{}: no task \"{}\" taking that argument", gameObject().path(), method);
}

void Behaviour::StopAllCoroutines() {
  // Entries only lose their owner and stay in the list, so a task that calls this while it runs is
  // not destroyed under itself.
  for (auto& t : scene().tasks_)
    if (t->owner.get() == this) t->owner.reset();
}

}  // namespace sky
