// SPDX-License-Identifier: MIT
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <spdlog/spdlog.h>

#include "platform/core/behaviour.h"
#include "platform/core/content.h"
#include "platform/prefs/pref_store.h"

namespace sky {

// Runs the game frame by frame over two scenes: a persistent one that lasts as long as the engine
// and a current one that a load replaces. A frame moves the clocks, runs the fixed steps that fit
// the accumulated time, then goes through updates, delayed calls, tasks, late updates, animation,
// rendering and GUI. Destruction is finished and a requested scene switch made only at the end,
// because the earlier passes walk the scenes' lists. Copying objects marks the target scene as not
// live for a while, so nothing wakes half built.
Engine::Engine(TypeRegistry& types, PrefStore& prefs)
    : types_(&types),
      prefs_(&prefs),
      audio_(std::make_unique<SilentAudioBackend>()),
      platform_(std::make_unique<PlatformServices>()),
      persistent_(std::make_unique<Scene>(*this, -1, "persistent")),
      scene_(std::make_unique<Scene>(*this, -1, "empty")) {
  persistent_->goLive();
  scene_->goLive();
}

Engine::~Engine() {
  // Reset by hand so that the current scene is torn down while the persistent scene and the
  // services still exist.
  scene_.reset();
  persistent_.reset();
}

void Engine::setAudio(std::unique_ptr<AudioBackend> audio) {
  // Null is ignored, so audio_ stays set and frame() can tick it without a check.
  if (audio) audio_ = std::move(audio);
}

void Engine::setPlatform(std::unique_ptr<PlatformServices> platform) {
  if (platform) platform_ = std::move(platform);
}

void Engine::addSceneSystem(std::function<std::unique_ptr<SceneSystem>(Scene&)> factory) {
  systemFactories_.push_back(std::move(factory));
  // Both scenes already exist, so they get the new system here; scenes loaded later get it from
  // makeSceneSystems. A factory may return null to leave a scene out.
  if (auto s = systemFactories_.back()(*scene_)) scene_->addSystem(std::move(s));
  if (auto s = systemFactories_.back()(*persistent_)) persistent_->addSystem(std::move(s));
}

void Engine::makeSceneSystems(Scene& scene) {
  for (auto& f : systemFactories_)
    if (auto s = f(scene)) scene.addSystem(std::move(s));
}

// ---- Scenes ----

void Engine::loadScene(int index) {
  // Only a request: endOfFrame carries it out, and a later call in the same frame replaces it.
  pendingScene_ = index;
  // Drops the builder of an earlier request, which switchScene would otherwise run for this index.
  pendingBuild_ = nullptr;
}

bool Engine::loadSceneNow(int index, std::string* error) {
  if (!content_) {
    if (error) *error = "no content folder to load scenes from";
    return false;
  }
  // The lambda holds index by value because a locked call stores it in pendingBuild_ beyond this
  // function's return.
  return loadSceneNow(
      index, [this, index](Scene& s, std::string& err) { return content_->buildScene(s, index, err); }, error);
}

bool Engine::loadSceneNow(int index, const std::function<bool(Scene&, std::string&)>& build, std::string* error) {
  // The frame's loops hold pointers into the current scene, so it can't be replaced under them.
  // The request is queued with its builder, and false here means "not yet".
  if (sceneLocked_) {
    assert(!"loadSceneNow called during a frame; behaviours use loadScene");
    std::string why = "scene " + std::to_string(index) +
                      " loads at the end of this frame: loadSceneNow was called while the frame walks the scene";
    spdlog::error("{}", why);
    if (error) *error = why;
    pendingScene_ = index;
    pendingBuild_ = build;
    return false;
  }
  prefs_->flush();  // a scene load is a natural save point
  auto next = std::make_unique<Scene>(*this, index, "scene " + std::to_string(index));
  makeSceneSystems(*next);
  std::string err;
  // The new scene is built apart from the running one, so a failed build just discards it and the
  // old scene plays on.
  if (!build(*next, err)) {
    spdlog::error("scene {} not loaded: {}", index, err);
    if (error) *error = err;
    return false;
  }
  scene_.reset();  // the old scene's OnDestroy runs before the new scene wakes
  scene_ = std::move(next);
  time_.timeSinceLevelLoad = 0.0;
  ++sceneLoads_;
  // Last, so that waking code already finds the new scene as current and timeSinceLevelLoad at
  // zero.
  scene_->goLive();
  return true;
}

void Engine::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  Scene& from = root->scene();
  if (&from == persistent_.get()) return;
  // The whole tree is listed before the first object changes scene, so the walk doesn't depend on
  // links while objects move.
  std::vector<GameObject*> tree;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    tree.push_back(g);
    for (GameObject* c : g->children()) collect(c);
  };
  collect(root);
  for (GameObject* g : tree) persistent_->adopt(from.release(*g));
  // Pending delayed calls and tasks travel with their owners.
  auto inTree = [&](const Ref<Component>& owner) {
    Component* c = owner.get();
    return c && std::find(tree.begin(), tree.end(), &c->gameObject()) != tree.end();
  };
  // The old entry loses its owner but stays in the list, so the call can't fire twice and a loop
  // over that list keeps its indices.
  for (auto& d : from.delayed_)
    if (inTree(d.owner)) persistent_->delayed_.push_back(d), d.owner.reset();
  for (auto& t : from.tasks_)
    if (inTree(t->owner)) persistent_->tasks_.push_back(std::move(t));
  std::erase(from.tasks_, nullptr);
}

// ---- Objects ----

GameObject* Engine::copyTree(const GameObject& original, Scene& into, GameObject* parent, Remap& remap) {
  GameObject* g = into.createObject(original.name, parent);
  // Records which copy stands for which original; instantiate needs the full map to redirect
  // references.
  remap.objects[&original] = g;
  g->tag = original.tag;
  g->layer = original.layer;
  g->active_ = original.active_;
  g->transform_.setLocalPosition(original.transform_.localPosition());
  g->transform_.setLocalRotation(original.transform_.localRotation());
  g->transform_.setLocalScale(original.transform_.localScale());
  for (auto& c : original.components_) {
    const TypeInfo* type = c->type_;
    // Skipped with an error while the rest of the tree is still copied. It also means each copied
    // component has a type, which instantiate uses unchecked.
    if (!type || !type->clone) {
      spdlog::error("{}: component without a registered type is not copied", original.path());
      continue;
    }
    std::unique_ptr<Component> copy = type->clone(*c);
    copy->owner_ = g;
    copy->type_ = type;
    Component* raw = copy.get();
    g->components_.push_back(std::move(copy));
    into.registerComponent(*raw);
  }
  for (GameObject* child : original.children_) copyTree(*child, into, g, remap);
  return g;
}

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
  // The parent decides the scene: a copy placed under a persistent object is persistent too.
  Scene& into = parent ? parent->gameObject().scene() : *scene_;
  Remap remap;
  bool wasLive = into.live_;
  into.live_ = false;  // nothing wakes until references are remapped
  GameObject* root = copyTree(original, into, parent ? &parent->gameObject() : nullptr, remap);
  // A second pass, because a component can refer to an object that was copied after it, such as a
  // root pointing at its child.
  for (auto& [from, to] : remap.objects)
    for (auto& c : to->components_) c->type_->remapFields(*c, remap);
  // Restored before waking, so that objects instantiated by waking code are woken by their own
  // call.
  into.live_ = wasLive;
  if (wasLive) {
    root->wakeTree();
    root->refreshLiveTree();
  }
  return root;
}

GameObject* Engine::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                Transform* parent) {
  Scene& into = parent ? parent->gameObject().scene() : *scene_;
  bool wasLive = into.live_;
  into.live_ = false;  // place it before anything wakes
  // The inner call finds live_ false, so it wakes nothing and leaves that to the code below, after
  // the position is set.
  GameObject* g = instantiate(original, parent);
  g->transform().setPosition(position);
  g->transform().setRotation(rotation);
  into.live_ = wasLive;
  if (wasLive) {
    g->wakeTree();
    g->refreshLiveTree();
  }
  return g;
}

void Engine::destroy(GameObject* object) {
  if (object) object->scene().destroy(object);
}

void Engine::destroy(Component* component) {
  if (component) component->scene().destroy(component);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  // The current scene is searched first, so its object wins over a persistent one with the same
  // tag.
  if (GameObject* g = scene_->findWithTag(tag)) return g;
  return persistent_->findWithTag(tag);
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  auto a = scene_->findAllWithTag(tag);
  auto b = persistent_->findAllWithTag(tag);
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

GameObject* Engine::find(std::string_view nameOrPath) const {
  if (GameObject* g = scene_->find(nameOrPath)) return g;
  return persistent_->find(nameOrPath);
}

// ---- Frame ----

template <class Fn>
void Engine::forEachLiveBehaviour(Fn&& fn) {
  for (Scene* s : {persistent_.get(), scene_.get()}) {
    // Index loop with the count taken up front: behaviours created during the pass
    // wait for the next one, destroyed ones read as null.
    size_t n = s->behaviours_.size();
    for (size_t i = 0; i < n && i < s->behaviours_.size(); ++i) {
      Behaviour* b = s->behaviours_[i];
      // A behaviour created since the last runStarts is passed over until its Start has run.
      if (b && b->live_ && b->started_) fn(*b);
    }
  }
}

void Engine::advanceClocks(float realSeconds) {
  // Negative time counts as zero and a stall is cut short, which limits the fixed steps one frame
  // must catch up on. With a maximum of 0.1 and a timeScale of 0.5, a 2 second stall gives
  // unscaledDeltaTime 0.1 and deltaTime 0.05.
  float real = std::clamp(realSeconds, 0.0f, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.unscaledTime += real;
  time_.time += time_.deltaTime;
  time_.timeSinceLevelLoad += time_.deltaTime;
  // Scaled time is accumulated, so a timeScale of 0 stops the fixed steps as well.
  accumulator_ += time_.deltaTime;
}

void Engine::runStarts() {
  for (Scene* s : {persistent_.get(), scene_.get()}) {
    // Start may enable more behaviours; they join the same list and start in this pass.
    for (size_t i = 0; i < s->pendingStart_.size(); ++i) {
      Behaviour* b = s->pendingStart_[i];
      // A behaviour listed twice starts once, since the second entry finds started_ set.
      if (!b || b->started_ || !b->live_) continue;
      b->started_ = true;
      if (trace) trace("Start");
      b->Start();
    }
    // Anything the current scene's Start calls add to the persistent list, already passed, waits
    // for the next runStarts.
    s->pendingStart_.clear();
  }
}

void Engine::physicsStep() {
  // The clocks are lent to the step, so FixedUpdate reads the fixed step as deltaTime; the frame's
  // values are put back at the end.
  float frameDelta = time_.deltaTime;
  double frameTime = time_.time;
  time_.inFixedStep = true;
  time_.deltaTime = time_.fixedDeltaTime;
  // With time 10.05, 0.05 accumulated and steps of 0.02, the two steps run at 10.02 and 10.04, as
  // frame() subtracts each step before calling this.
  time_.time = frameTime - accumulator_;  // the moment this step simulates up to
  runStarts();
  forEachLiveBehaviour([&](Behaviour& b) {
    if (trace) trace("FixedUpdate");
    b.FixedUpdate();
  });
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (auto& sys : s->systems_) sys->physicsStep(time_.fixedDeltaTime);
  // A separate loop, so every system in both scenes has stepped before the first follow-up runs.
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (auto& sys : s->systems_) sys->afterPhysicsStep();
  ++physicsSteps_;
  time_.inFixedStep = false;
  time_.deltaTime = frameDelta;
  time_.time = frameTime;
}

void Engine::runDelayedCalls() {
  for (Scene* s : {persistent_.get(), scene_.get()}) {
    // Calls queued while this pass runs wait for the next frame.
    size_t n = s->delayed_.size();
    for (size_t i = 0; i < n && i < s->delayed_.size(); ++i) {
      Scene::DelayedCall& call = s->delayed_[i];
      Component* owner = call.owner.get();
      if (!owner || time_.time < call.due) continue;
      // Copied because the operation may queue further calls, and the growing vector would leave
      // call dangling. The entry is updated before the operation runs for the same reason.
      std::string method = call.method;
      // Counting from the due time, not from now, keeps the rhythm. A late call catches up once
      // per frame: due 1.0, interval 0.1 and time 1.25 run it once and leave it due at 1.1.
      if (call.repeating) call.due += call.interval;
      else call.owner.reset();  // spent; swept at the end of the frame
      // Checked after the update above, so an inactive owner uses up its turn: a single call is
      // dropped, a repeating one moves to its next time.
      if (!owner->gameObject().activeInHierarchy()) continue;
      if (trace) trace("Invoke");
      if (!owner->typeInfo() || !owner->typeInfo()->call(*owner, method, Arg{}))
        spdlog::error("{}: delayed call of unknown operation \"{}\"", owner->gameObject().path(), method);
    }
  }
}

void Engine::runTasks() {
  for (Scene* s : {persistent_.get(), scene_.get()}) {
    size_t n = s->tasks_.size();
    for (size_t i = 0; i < n && i < s->tasks_.size(); ++i) {
      Scene::TaskEntry* t = s->tasks_[i].get();
      if (!t || !t->owner || t->task.done()) continue;
      // The frame number holds a task to one resume per frame, the time covers its wait. A wait of
      // 0 passes the time test even while game time stands still.
      if (time_.frameCount < t->resumeFrame || time_.time < t->resumeAt) continue;
      if (trace) trace("Task");
      t->task.resume();
      t = s->tasks_[i].get();  // the vector may have grown
      t->resumeAt = time_.time + t->task.waitSeconds();
      t->resumeFrame = time_.frameCount + 1;
    }
  }
}

void Engine::guiPass() {
  glm::ivec2 screen = input_.screenSize();
  gui_.beginPass(screen.x, screen.y);
  auto dispatch = [&](const GuiEvent& e) {
    gui_.setEvent(e);
    gui_.clearUsed();
    forEachLiveBehaviour([&](Behaviour& b) {
      if (trace) trace("OnGUI");
      b.OnGUI();
    });
  };
  glm::vec2 last{-1};
  for (const PointerEvent& p : input_.pointerEvents()) {
    if (p.pointerId > 0) continue;  // the GUI follows the mouse and the first finger
    GuiEvent e;
    e.type = p.action == PointerAction::Down ? GuiEventType::MouseDown
             : p.action == PointerAction::Up ? GuiEventType::MouseUp
                                             : GuiEventType::MouseDrag;
    // Pointer positions count up from the bottom, GUI ones down from the top: on a screen 720
    // high, 700 becomes 20.
    e.mousePosition = {p.position.x, static_cast<float>(screen.y) - p.position.y};
    e.delta = last.x < 0 ? glm::vec2(0) : e.mousePosition - last;
    e.pointerId = p.pointerId;
    last = e.mousePosition;
    dispatch(e);
  }
  // Repaint comes after the pointer events, so what is drawn shows their effect.
  GuiEvent repaint;
  repaint.type = GuiEventType::Repaint;
  glm::vec2 m = input_.mousePosition();
  repaint.mousePosition = {m.x, static_cast<float>(screen.y) - m.y};
  dispatch(repaint);
  if (prefs_->commitFailing()) {
    // The player must know progress is only in memory while the disk refuses it.
    const float w = std::min(640.0f, static_cast<float>(screen.x));
    // Centred and at most 640 wide: a 1280 screen puts it at x 320, a 500 screen at 0 with the
    // full width.
    gui_.label({(static_cast<float>(screen.x) - w) * 0.5f, 8.0f, w, 32.0f}, kSaveFailingNotice);
  }
}

void Engine::endOfFrame() {
  persistent_->finishDestruction();
  scene_->finishDestruction();
  input_.endFrame();
  prefs_->tick(time_.unscaledDeltaTime);
  ++time_.frameCount;
  // Must come before switchScene, as loadSceneNow only queues the load while the lock is set.
  sceneLocked_ = false;
  if (pendingScene_ >= 0) switchScene();
}

void Engine::switchScene() {
  int index = pendingScene_;
  // Cleared before the load, so a loadScene call from the new scene's waking code survives for the
  // next frame's end. A failed load isn't retried.
  pendingScene_ = -1;
  if (auto build = std::move(pendingBuild_)) {
    // A moved-from std::function has unspecified contents, so it is emptied explicitly.
    pendingBuild_ = nullptr;
    loadSceneNow(index, build);
  } else {
    loadSceneNow(index);
  }
}

void Engine::frame(float realSeconds) {
  time_.inFrame = true;
  sceneLocked_ = true;
  advanceClocks(realSeconds);
  audio_->tick(time_.unscaledDeltaTime);
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (auto& sys : s->systems_) sys->beginFrame();
  // After the systems: a key a system presses (an on-screen control, the autopilot) moves its
  // axis in the same frame, as a key fed before the frame does; so a recorded ride, whose keys
  // are all fed before the frame, plays back the same.
  input_.updateAxes(time_.unscaledDeltaTime);

  runStarts();
  while (accumulator_ >= time_.fixedDeltaTime) {
    accumulator_ -= time_.fixedDeltaTime;
    physicsStep();
  }

  // Behaviours created during the fixed steps get their Start here, before the first Update.
  runStarts();
  forEachLiveBehaviour([&](Behaviour& b) {
    if (trace) trace("Update");
    b.Update();
  });
  runDelayedCalls();
  runTasks();
  forEachLiveBehaviour([&](Behaviour& b) {
    if (trace) trace("LateUpdate");
    b.LateUpdate();
  });
  for (Scene* s : {persistent_.get(), scene_.get()})
    for (auto& sys : s->systems_) sys->animate(time_.deltaTime);
  if (trace) trace("Render");
  if (renderer_) renderer_->render(*this, interpolationAlpha());
  guiPass();
  if (trace) trace("EndOfFrame");
  endOfFrame();
  time_.inFrame = false;
}

float Engine::interpolationAlpha() const {
  // The share of a step left over: 0.01 accumulated with steps of 0.02 gives 0.5.
  return std::clamp(static_cast<float>(accumulator_ / time_.fixedDeltaTime), 0.0f, 1.0f);
}

}  // namespace sky
