// SPDX-License-Identifier: MIT
#pragma once
// Pointer routing for the retained UI. A real pointer and a scripted click take
// the same path: hit test (pointer only), then press, release and click.
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/focus.h"

namespace sky {

class Engine;

/// Presses the control on `target`; false when it has no active, interactable button.
/// `holdItsKey` false: pressed for its `keyboardKey`, so it holds no `holdsKey` of its own.
bool uiPress(GameObject& target, bool holdItsKey = true);
/// Releases it; `over` = the pointer is still over it, which makes it a click.
bool uiRelease(GameObject& target, bool over);
/// A full click: press, then release over it.
bool uiClick(GameObject& target);
/// Top-most UI object under `pixel` (origin bottom-left) that catches pointers, or nullptr.
GameObject* uiHitTest(Engine& engine, glm::vec2 pixel);

/// Scene system that routes the frame's pointer events and control keys into the UI.
class UiEventSystem : public SceneSystem {
 public:
  explicit UiEventSystem(Scene& scene) : scene_(scene) {}
  void beginFrame() override;

  FocusRegistry focus;  ///< this scene's shown menus and hints
  /// Focus navigation state; used on the loaded scene's system only.
  struct FocusState {
    Ref<FocusGroup> group;       ///< the menu the focus is in
    long seenChanges = -1;       ///< registry changes already acted on
    Ref<GameObject> pressed;     ///< control held down by a key
    std::string pressKey;        ///< the key holding it
  } focusState;

 private:
  Scene& scene_;
  std::vector<std::pair<int, Ref<GameObject>>> pressed_;  // pointer id -> pressed control
};

/// Registers the UI widgets and installs the event system in every scene.
void registerUiTypes(TypeRegistry& types);
void installUi(Engine& engine);

}  // namespace sky
