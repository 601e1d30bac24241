// SPDX-License-Identifier: MIT
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace sky {

// Keeps a scene's objects in one flat owning list, with parent and child links as raw pointers
// between them. destroy() only marks and queues; finishDestruction() later runs the callbacks and
// frees the memory, so a doomed object stays valid until then. The behaviour lists also hold raw
// pointers: entries are nulled in place and compacted by finishDestruction(), which keeps
// positions stable for loops by index. release() and adopt() together hand an object from one
// scene to another.
Scene::Scene(Engine& engine, int index, std::string name) : engine_(&engine), index_(index), name_(std::move(name)) {}

Scene::~Scene() {
  // Behaviours' OnDestroy may still reach the scene's systems (a rigid body leaving its
  // world), so objects go first and the systems after them.
  for (GameObject* r : roots()) destroyNow(*r);
  // destroyNow() ran the callbacks but freed nothing; the objects' memory goes here, while the
  // systems still exist.
  objects_.clear();
  tasks_.clear();
  systems_.clear();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* g = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) {
    g->parent_ = parent;
    parent->children_.push_back(g);
  }
  return g;
}

void Scene::destroy(GameObject* object) {
  if (!object || object->doomed_) return;
  doomed_.push_back(object);
  // The whole subtree is marked at once, so the tag and name searches skip it from now on, but
  // only its top is queued: destroyNow() walks down to the children itself.
  std::function<void(GameObject*)> mark = [&](GameObject* g) {
    g->doomed_ = true;
    for (GameObject* c : g->children_) mark(c);
  };
  mark(object);
}

void Scene::destroy(Component* component) {
  if (component) doomedComponents_.push_back(component);
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->parent_) out.push_back(o.get());
  return out;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && !o->doomed_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && !o->doomed_ && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* Scene::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    GameObject* g = findPath(nameOrPath);
    return g && g->activeInHierarchy() ? g : nullptr;
  }
  for (auto& o : objects_)
    if (o->name == nameOrPath && !o->doomed_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* Scene::findPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // For "/Canvas/Play" the leading slash is already gone, slash is 6, first is "Canvas" and
  // findChild() gets "Play". Roots may share a name, so a failed descent moves on to the next
  // match.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->parent_ || o->name != first || o->doomed_) continue;
    if (slash == std::string_view::npos) return o.get();
    if (GameObject* g = o->findChild(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

void Scene::addSystem(std::unique_ptr<SceneSystem> system) { systems_.push_back(std::move(system)); }

void Scene::goLive() {
  if (live_) return;
  live_ = true;
  // One list for both passes: an Awake may move its object to the persistent scene,
  // and that object must still be enabled and started.
  std::vector<GameObject*> rs = roots();
  for (GameObject* r : rs) r->wakeTree();
  for (GameObject* r : rs) r->refreshLiveTree();
}

void Scene::registerComponent(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
}

void Scene::forgetBehaviour(Behaviour* b) {
  std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
  std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
  behavioursDirty_ = true;
}

void Scene::destroyNow(GameObject& object) {
  // Children go before the parent's own components; indexing tolerates children_ growing during a
  // callback.
  for (size_t i = 0; i < object.children_.size(); ++i) destroyNow(*object.children_[i]);
  object.doomed_ = true;
  for (auto& c : object.components_) {
    c->refreshLive();  // doomed: runs onDisable when it was live
    if (c->awake_) c->onDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) forgetBehaviour(b);
    c->markDead();
  }
  object.markDead();
}

void Scene::finishDestruction() {
  for (size_t i = 0; i < doomedComponents_.size(); ++i) {
    Component* c = doomedComponents_[i];
    GameObject& g = c->gameObject();
    // The object's own destruction below covers its components.
    if (g.doomed_) continue;
    c->enabled_ = false;
    c->refreshLive();
    if (c->awake_) c->onDestroy();
    // The raw pointers must be nulled before the erase below frees the component.
    if (auto* b = dynamic_cast<Behaviour*>(c)) forgetBehaviour(b);
    std::erase_if(g.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  doomedComponents_.clear();

  if (!doomed_.empty()) {
    // OnDestroy may destroy more; loop until no new roots appear.
    for (size_t i = 0; i < doomed_.size(); ++i) {
      GameObject* g = doomed_[i];
      // Already torn down within an earlier entry's subtree.
      if (!g->alive()) continue;
      if (g->parent_) std::erase(g->parent_->children_, g);
      g->parent_ = nullptr;
      // Losing the parent changes the world pose, so the kept values must count as stale.
      g->transform_.touch();
      destroyNow(*g);
    }
    doomed_.clear();
    // Memory is freed only after the loop, because doomed_ holds raw pointers whose alive() is
    // read there.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
  }
  if (behavioursDirty_) {
    std::erase(behaviours_, nullptr);
    std::erase(pendingStart_, nullptr);
    behavioursDirty_ = false;
  }
  // Comes last because an owner reads as null only once it has been destroyed above.
  std::erase_if(tasks_, [](const std::unique_ptr<TaskEntry>& t) { return !t->owner || t->task.done(); });
  std::erase_if(delayed_, [](const DelayedCall& c) { return !c.owner; });
}

// Moves this one object and leaves children_ alone. The result is null when the object is not in
// this scene.
std::unique_ptr<GameObject> Scene::release(GameObject& object) {
  std::unique_ptr<GameObject> out;
  for (auto& o : objects_)
    if (o.get() == &object) out = std::move(o);
  std::erase(objects_, nullptr);
  // Null the entries rather than erase them: a release can happen inside a Start or an
  // Update pass (a manager that moves itself to the persistent scene), and those passes
  // walk these lists by index. The end of the frame drops the nulls.
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
      std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
      behavioursDirty_ = true;
    }
  return out;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
  GameObject* g = object.get();
  g->scene_ = this;
  objects_.push_back(std::move(object));
  for (auto& c : g->components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      behaviours_.push_back(b);
      // release() dropped the behaviour from the old scene's pending list, so one that is live but
      // not started must queue here or its Start would be lost.
      if (!b->started_ && b->live_) pendingStart_.push_back(b);
    }
}

}  // namespace sky
