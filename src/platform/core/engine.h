// SPDX-License-Identifier: MIT
#pragma once
// The engine: clocks, the loaded scene and the objects that survive scene
// loads, the frame loop, and the services behaviours reach (store, input,
// audio, GUI, platform). Several engines can live in one process (tests do).
//
// One frame, in order (Engine::frame):
//   1. clocks: real time capped at Time::maximumDeltaTime, scaled by Time::timeScale;
//      the sound device advances, scene systems' beginFrame (UI pointer events), axes move
//   2. physics steps due: each runs pending Starts, every FixedUpdate, the scene
//      systems' physicsStep, then their afterPhysicsStep (trigger/collision events)
//   3. pending Starts, then every Update
//   4. delayed calls due, then resumable tasks due
//   5. every LateUpdate
//   6. scene systems' animate (animators and their IK pass)
//   7. drawing (FrameRenderer::render), at poses interpolated between physics steps
//   8. GUI pass: OnGUI once per queued pointer event and once for repaint
//   9. end of frame: destruction takes effect, input edges clear, the store's
//      timed commit, then a requested scene switch
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/audio_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/gui.h"
#include "platform/core/input.h"
#include "platform/core/platform_services.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace sky {

class ContentLibrary;
class PrefStore;

/// Shown at the top of the screen while saved progress cannot be written (a full disk).
inline constexpr const char* kSaveFailingNotice = "Progress not saved: disk full or busy. Retrying...";

/// Draws a frame; the window backend implements it, headless runs have none.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  /// `alpha` (0..1) is how far real time is between the last two physics steps.
  virtual void render(Engine& engine, float alpha) = 0;
};

class Engine {
 public:
  Engine(TypeRegistry& types, PrefStore& prefs);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  TypeRegistry& types() const { return *types_; }
  PrefStore& prefs() const { return *prefs_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Gui& gui() { return gui_; }
  AudioBackend& audio() { return *audio_; }
  PlatformServices& platform() { return *platform_; }
  ContentLibrary* content() const { return content_; }

  void setAudio(std::unique_ptr<AudioBackend> audio);
  void setPlatform(std::unique_ptr<PlatformServices> platform);
  void setContent(ContentLibrary* content) { content_ = content; }
  void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
  /// Systems to create in every new scene (the physics world, the animator system).
  void addSceneSystem(std::function<std::unique_ptr<SceneSystem>(Scene&)> factory);

  // ---- Scenes ----
  Scene& scene() { return *scene_; }
  /// Objects marked to survive scene loads live here.
  Scene& persistent() { return *persistent_; }
  /// Index of the loaded scene (-1 before any).
  int loadedSceneIndex() const { return scene_->index(); }
  /// Replaces the loaded scene at the end of this frame.
  void loadScene(int index);
  /// Replaces the loaded scene now, from content; on error keeps the old one and returns false.
  /// Only between frames: called while a frame walks the scene (from a behaviour) it would free
  /// the scene under the walk, so it asserts, and in builds without asserts loads at the frame's
  /// end as loadScene does and returns false with `error` saying so.
  bool loadSceneNow(int index, std::string* error = nullptr);
  /// Replaces the loaded scene with one built by `build` (tests, generated scenes); same rule.
  bool loadSceneNow(int index, const std::function<bool(Scene&, std::string&)>& build,
                    std::string* error = nullptr);
  int pendingSceneLoad() const { return pendingScene_; }
  /// Moves a root object (and its children) into the persistent scene.
  void dontDestroyOnLoad(GameObject& object);

  // ---- Objects ----
  /// Deep copy of `original` into the loaded scene (or under `parent`). References that point
  /// inside the copied hierarchy are remapped to the copies; others stay.
  GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                          Transform* parent = nullptr);
  void destroy(GameObject* object);
  void destroy(Component* component);
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  GameObject* find(std::string_view nameOrPath) const;
  template <class T>
  T* findObjectOfType() const {
    if (T* t = scene_->findObjectOfType<T>()) return t;
    return persistent_->findObjectOfType<T>();
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    auto a = scene_->findObjectsOfType<T>();
    auto b = persistent_->findObjectsOfType<T>();
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // ---- Frame ----
  /// Runs one frame of `realSeconds` of wall time (see the order above).
  void frame(float realSeconds);
  /// Physics steps taken so far (all scenes' lifetime of this engine).
  long physicsSteps() const { return physicsSteps_; }
  /// Fraction of a step accumulated and not yet simulated (0..1), for drawing.
  float interpolationAlpha() const;
  /// Scaled time not yet stepped (s); a replay restores it so steps fall between the same frames.
  double physicsAccumulator() const { return accumulator_; }
  void setPhysicsAccumulator(double seconds) { accumulator_ = seconds; }
  /// Scene loads completed so far; a change means a new scene (a restart included).
  long sceneLoads() const { return sceneLoads_; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Frame-order trace for tests: when set, receives "FixedUpdate", "Update", ... as they happen.
  std::function<void(std::string_view moment)> trace;

 private:
  friend class ContentBuilder;
  void advanceClocks(float realSeconds);
  void physicsStep();
  void runStarts();
  template <class Fn>
  void forEachLiveBehaviour(Fn&& fn);
  void runDelayedCalls();
  void runTasks();
  void guiPass();
  void endOfFrame();
  void switchScene();
  void makeSceneSystems(Scene& scene);
  GameObject* copyTree(const GameObject& original, Scene& into, GameObject* parent, Remap& remap);

  TypeRegistry* types_;
  PrefStore* prefs_;
  ContentLibrary* content_ = nullptr;
  FrameRenderer* renderer_ = nullptr;
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<PlatformServices> platform_;
  std::vector<std::function<std::unique_ptr<SceneSystem>(Scene&)>> systemFactories_;
  Time time_;
  Input input_;
  Gui gui_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> scene_;
  double accumulator_ = 0.0;  // scaled time not yet stepped (s)
  long physicsSteps_ = 0;
  long sceneLoads_ = 0;
  int pendingScene_ = -1;
  std::function<bool(Scene&, std::string&)> pendingBuild_;  // the build a deferred loadSceneNow asked for
  bool sceneLocked_ = false;  // a frame is walking the scene; it must not be freed until its end
  bool quitRequested_ = false;
};

}  // namespace sky
