// SPDX-License-Identifier: MIT
#pragma once
// Base of the game's behaviour classes. The engine calls the moments below;
// see Engine::frame for their order within one frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/task.h"

namespace sky {

class Collider;
struct Collision;
class Input;
class PrefStore;
struct Time;

class Behaviour : public Component {
 public:
  // Moments, all on the main thread. Inactive objects and disabled behaviours get no calls
  // (OnTriggerEnter/OnCollisionEnter reach disabled behaviours, as physics events do).
  virtual void Awake() {}        ///< on creation: once, when the object is first active
  virtual void Start() {}        ///< before the first frame: once, before the first Update/FixedUpdate
  virtual void Update() {}       ///< every frame
  virtual void FixedUpdate() {}  ///< every physics step
  virtual void LateUpdate() {}   ///< after every behaviour's Update
  virtual void OnGUI() {}        ///< immediate-mode GUI pass, once per GUI event
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnAnimatorIK(int layer) { (void)layer; }
  virtual void OnDestroy() {}

  // Delayed and repeating calls of an operation by name, on scaled game time.
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float delaySeconds, float intervalSeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  /// Starts a resumable task owned by this behaviour; it runs at once up to its first wait.
  void StartCoroutine(Task task);
  /// Starts a Task-returning operation by name with an argument.
  void StartCoroutine(std::string_view method, const Arg& arg = {});
  void StopAllCoroutines();

  bool started() const { return started_; }

  // Shortcuts to the engine this behaviour lives in.
  Time& time() const;
  Input& input() const;
  PrefStore& prefs() const;

 protected:
  void onAwake() override { Awake(); }
  void onEnable() override;
  void onDestroy() override { OnDestroy(); }

 private:
  friend class Scene;
  friend class Engine;
  bool started_ = false;
};

template <class Fn>
void GameObject::forEachBehaviour(Fn&& fn) const {
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) fn(*b);
}

}  // namespace sky
