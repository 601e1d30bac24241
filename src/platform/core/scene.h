// SPDX-License-Identifier: MIT
#pragma once
// A loaded scene: the objects it owns, its behaviours, pending delayed calls and
// tasks, and its per-scene systems (the physics world, animators).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/task.h"

namespace sky {

class Behaviour;
class Engine;

/// A per-scene engine system; the engine calls it at fixed moments of the frame.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Start of the frame, after the clocks: pointer events reach the UI here.
  virtual void beginFrame() {}
  /// One physics step of `dt` seconds, after every behaviour's FixedUpdate.
  virtual void physicsStep(float dt) { (void)dt; }
  /// After the step: trigger and collision events go out here, on the main thread.
  virtual void afterPhysicsStep() {}
  /// After LateUpdate: animators evaluate and run their IK pass.
  virtual void animate(float dt) { (void)dt; }
};

class Scene {
 public:
  Scene(Engine& engine, int index, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return *engine_; }
  int index() const { return index_; }
  const std::string& name() const { return name_; }
  /// False while a file or copy is being built: nothing wakes until the scene goes live.
  bool live() const { return live_; }

  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  /// Schedules destruction at the end of the frame (the object and its children).
  void destroy(GameObject* object);
  void destroy(Component* component);

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> roots() const;
  /// Active objects only, as players' code expects of a find.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  /// An active object by name, or by a path of names from a root ("Canvas/Play").
  GameObject* find(std::string_view nameOrPath) const;
  /// Any object (active or not) by a path of names from a root.
  GameObject* findPath(std::string_view path) const;
  template <class T>
  T* findObjectOfType() const {
    for (auto& o : objects_)
      if (o->activeInHierarchy())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (o->activeInHierarchy())
        for (T* t : o->getComponents<T>()) out.push_back(t);
    return out;
  }

  void addSystem(std::unique_ptr<SceneSystem> system);
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  /// Wakes everything built so far and starts calling it. Idempotent.
  void goLive();

 private:
  friend class Engine;
  friend class GameObject;
  friend class Behaviour;
  friend class ContentBuilder;
  friend class ContentLibrary;
  struct DelayedCall {
    Ref<Component> owner;
    std::string method;
    double due = 0;         // game time (s)
    float interval = 0;     // s; 0 = once
    bool repeating = false;
  };
  struct TaskEntry {
    Ref<Component> owner;
    Task task;
    double resumeAt = 0;   // game time (s)
    long resumeFrame = 0;  // never resumes before this frame
  };

  void registerComponent(Component& c);
  void adopt(std::unique_ptr<GameObject> object);      // takes an object from another scene
  std::unique_ptr<GameObject> release(GameObject& object);
  void finishDestruction();                            // end of frame
  void destroyNow(GameObject& object);
  void forgetBehaviour(Behaviour* b);

  Engine* engine_;
  int index_;
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> doomed_;
  std::vector<Component*> doomedComponents_;
  std::vector<DelayedCall> delayed_;
  std::vector<std::unique_ptr<TaskEntry>> tasks_;
  bool behavioursDirty_ = false;
};

}  // namespace sky
