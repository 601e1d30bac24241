// SPDX-License-Identifier: MIT
#pragma once
// Keyboard and gamepad focus for menus. A panel or dialog that carries a FocusGroup is a menu:
// while it is the top-most one shown, the arrows (and the pad's D-pad) move the focus between its
// buttons, Return, Space and pad A press the focused one, and pad B counts as Escape (back).
// Ride controls sit outside every group, so arrows keep steering the bike.
// With no group shown (a ride) the keys are left to the game.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace sky {

class Engine;
class Input;
class Scene;

/// Makes its object a menu for focus navigation.
class FocusGroup : public Component {
 public:
  /// Controls tried in order when the menu comes up (its main action, e.g. RIDE before BUY);
  /// when none can take focus, the first button in the tree does.
  std::vector<Ref<GameObject>> first;

  static void reflect(Reflect<FocusGroup>& r) { SKY_FIELD(r, first); }

 protected:
  void onEnable() override;
  void onDisable() override;
};

/// On a tutorial hint: while the hint is shown, focus starts on the control it points at.
class FocusHint : public Component {
 public:
  Ref<GameObject> target;  ///< the control the hint points at

  static void reflect(Reflect<FocusHint>& r) { SKY_FIELD(r, target); }

 protected:
  void onEnable() override;
  void onDisable() override;
};

/// The shown groups and hints of one scene, kept by its UI event system.
struct FocusRegistry {
  std::vector<Ref<FocusGroup>> groups;
  std::vector<Ref<FocusHint>> hints;
  long changes = 0;  ///< bumped whenever a group or hint comes or goes
  bool adopted = false;

  /// Takes in the groups and hints already shown when the scene's UI system arrived.
  void adopt(Scene& scene);
};

/// Moves the focus for this frame's keys. `scene` is the loaded scene; the persistent one
/// (house ads) takes part too. Called by the UI event system before key-bound buttons.
void updateFocus(Engine& engine, Scene& scene);
/// The buttons that focus can reach in `group`, in tree order (nested groups excluded).
std::vector<GameObject*> focusCandidates(FocusGroup& group);
/// The group navigation acts in now, or nullptr (none shown).
FocusGroup* topFocusGroup(Engine& engine);

}  // namespace sky
