// SPDX-License-Identifier: MIT
#pragma once
// A scene object: name, tag, layer, activation, hierarchy, transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace sky {

class Behaviour;

class GameObject final : public Object {
 public:
  explicit GameObject(Scene& scene, std::string name = "GameObject");
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  ///< 0..31; physics layer and camera culling

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  bool activeSelf() const { return active_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const;
  /// Activates or deactivates; components below are told when their live state changes.
  void setActive(bool on);
  bool compareTag(std::string_view t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(int index) const;
  /// Descendant by a slash-separated path of names, or nullptr.
  GameObject* findChild(std::string_view path) const;
  /// Names from the root, joined by '/'.
  std::string path() const;
  /// True when `other` is this object or one of its ancestors.
  bool isChildOf(const GameObject& other) const;

  /// Attaches a component; it wakes at once when the object is active and the scene is live.
  Component* addComponent(std::unique_ptr<Component> component, const TypeInfo* type = nullptr);
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>(), nullptr));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or a descendant (depth first); inactive ones only if asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  /// First T on this object or an ancestor.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->getComponent<T>()) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;

  /// Calls `fn` on every behaviour of this object (live or not; callers filter).
  template <class Fn>
  void forEachBehaviour(Fn&& fn) const;

 private:
  friend class Transform;
  friend class Component;
  friend class Scene;
  friend class Engine;
  friend class ContentBuilder;
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* c : children_) c->collect(out, includeInactive);
  }
  void attachTo(GameObject* newParent);
  void refreshLiveTree();
  void wakeTree();

  Scene* scene_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  bool active_ = true;
  bool doomed_ = false;  // scheduled for destruction at frame end
};

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

}  // namespace sky
