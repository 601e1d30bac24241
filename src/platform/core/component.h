// SPDX-License-Identifier: MIT
#pragma once
// Base of everything attached to a scene object: engine components (colliders,
// audio sources, UI) and the game's behaviours.
#include <string>

#include "platform/core/ref.h"

namespace sky {

class Engine;
class GameObject;
class Scene;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  /// Copies settings only; the copy belongs to no object until it is attached.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const TypeInfo* typeInfo() const { return type_; }

  /// Own enabled flag. Components that cannot be switched off ignore it.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* getComponent() const;

 protected:
  // Engine-side lifecycle; behaviours map these to their own moments.
  virtual void onAwake() {}    ///< once, the first time the object is active
  virtual void onEnable() {}   ///< becomes active and enabled
  virtual void onDisable() {}  ///< stops being active and enabled
  virtual void onDestroy() {}  ///< the component is being destroyed

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend class ContentBuilder;
  void refreshLive();  // runs onEnable/onDisable when the live state changed

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool live_ = false;
};

}  // namespace sky
