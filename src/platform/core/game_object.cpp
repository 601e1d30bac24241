// SPDX-License-Identifier: MIT
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace sky {

// ---- Component ----

Transform& Component::transform() const { return owner_->transform(); }
// Valid only once addComponent has set owner_; the same holds for engine().
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  refreshLive();
}

bool Component::isActiveAndEnabled() const { return live_; }

// Live means awake, enabled, not doomed and active up to the root; onEnable or onDisable runs only
// when that combined answer flips. live_ is stored before the callback, so a nested call that
// finds the same answer returns at once.
void Component::refreshLive() {
  if (!owner_) return;
  bool now = awake_ && enabled_ && !owner_->doomed_ && owner_->activeInHierarchy();
  if (now == live_) return;
  live_ = now;
  if (now) onEnable();
  else onDisable();
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->active_) return false;
  return true;
}

// Outside a live scene only the flag changes. In one, wakeTree goes first because refreshLive
// needs awake_, so a component gets onAwake before its first onEnable.
void GameObject::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  if (!scene_->live()) return;
  if (on) wakeTree();
  refreshLiveTree();
}

// awake_ is set before onAwake, so a component wakes only once. The loops index and re-read
// size(), so entries that onAwake appends are visited too.
void GameObject::wakeTree() {
  if (!activeInHierarchy() || doomed_) return;
  // Copy: a component's Awake may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awake_) {
      c->awake_ = true;
      c->onAwake();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->wakeTree();
}

void GameObject::refreshLiveTree() {
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshLiveTree();
}

GameObject* GameObject::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

// Each step follows only the first child with a matching name: for "Arm/Hand", a second child
// called Arm is not tried when the first has no Hand. An empty path returns this object.
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name == part) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

bool GameObject::isChildOf(const GameObject& other) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == &other) return true;
  return false;
}

void GameObject::attachTo(GameObject* newParent) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  transform_.touch();  // the world pose now follows another parent
  if (parent_) parent_->children_.push_back(this);
  // The new ancestors can change activeInHierarchy for the whole subtree, so moving under an
  // inactive parent disables live components.
  if (scene_->live()) {
    wakeTree();
    refreshLiveTree();
  }
}

Component* GameObject::addComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component* c = component.get();
  c->owner_ = this;
  // Without an explicit type the lookup uses typeid of the object, so a component passed by base
  // pointer is looked up by its concrete class.
  c->type_ = type ? type : engine().types().find(std::type_index(typeid(*c)));
  components_.push_back(std::move(component));
  scene_->registerComponent(*c);
  // Otherwise the component stays asleep until wakeTree reaches it.
  if (scene_->live() && activeInHierarchy()) {
    c->awake_ = true;
    c->onAwake();
    c->refreshLive();
  }
  return c;
}

// Compares TypeInfo pointers, so only the exact type matches; the template version uses
// dynamic_cast and also accepts derived classes.
Component* GameObject::getComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->type_ == &type) return c.get();
  return nullptr;
}

}  // namespace sky
