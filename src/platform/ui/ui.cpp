// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

namespace sky {

// ---- Layout ----

float uiScale(glm::vec2 screen) {
  // The smaller of the width and height ratios: the whole 1280x720 reference always fits, so a
  // layout made for it is never clipped on a wider (phone) or squarer (tablet) screen; the extra
  // room goes between edge-anchored elements instead of pushing them into each other.
  float w = screen.x / kReferenceScreen.x, h = screen.y / kReferenceScreen.y;
  return std::max(std::min(w, h), 1e-4f);
}

ScreenRect UiRect::screenRect(glm::vec2 screen) const {
  ScreenRect parent{{0, 0}, screen};
  for (GameObject* p = gameObject().parent(); p; p = p->parent())
    if (auto* pr = p->getComponent<UiRect>()) {
      parent = pr->screenRect(screen);
      break;
    }
  float s = uiScale(screen);
  glm::vec2 span = parent.size();
  glm::vec2 aMin = parent.min + span * anchorMin;
  glm::vec2 aMax = parent.min + span * anchorMax;
  // The object's own scale grows or shrinks the rectangle about its pivot (clips pop elements this way).
  const glm::vec3 own = transform().localScale();
  glm::vec2 rectSize = ((aMax - aMin) + size * s) * glm::vec2(own.x, own.y);
  glm::vec2 anchorRef = aMin + (aMax - aMin) * pivot;
  glm::vec2 origin = anchorRef + position * s - rectSize * pivot;
  return {origin, origin + rectSize};
}

// ---- Widgets ----

glm::vec4 Button::tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

// A control hidden or destroyed while held lets go of its key, or the bike would ride on.
void Button::onDisable() {
  holdKey(false);
  pressed_ = false;
}

void Button::onDestroy() {
  holdKey(false);
  pressed_ = false;
}

void Button::holdKey(bool held) {
  if (holdsKey.empty() || holding_ == held) return;
  holding_ = held;
  if (held) engine().input().keyDown(holdsKey, KeySource::Screen);
  else engine().input().keyUp(holdsKey, KeySource::Screen);
}

void Slider::setValue(float v) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  value = wholeNumbers ? std::round(v) : v;
}

float Slider::normalized() const {
  return maxValue == minValue ? 0.0f : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// ---- Routing ----

namespace {

void run(const std::vector<Binding>& bindings, GameObject& self) {
  // Copy: a binding may load a scene or change this button's bindings.
  std::vector<Binding> calls = bindings;
  for (const Binding& b : calls) b.invoke(self);
}

}  // namespace

bool uiPress(GameObject& target, bool holdItsKey) {
  Button* b = target.getComponent<Button>();
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
  b->pressed_ = true;
  if (holdItsKey) b->holdKey(true);
  target.engine().gui().selected.reset(&target);
  Ref<GameObject> alive(&target);
  run(b->onPress, target);
  return true;
}

bool uiRelease(GameObject& target, bool over) {
  Button* b = target.getComponent<Button>();
  if (!b || !b->pressed_) return false;
  b->pressed_ = false;
  b->holdKey(false);
  Ref<Button> self(b);
  run(b->onRelease, target);
  if (over && self && b->isActiveAndEnabled() && b->interactable) run(b->onClick, target);
  return true;
}

bool uiClick(GameObject& target) { return uiPress(target) && uiRelease(target, true); }

GameObject* uiHitTest(Engine& engine, glm::vec2 pixel) {
  glm::vec2 screen = engine.input().screenSize();
  GameObject* best = nullptr;
  int bestOrder = -1 << 30;
  // Later objects in the tree draw on top; take the last hit among the top canvas.
  for (Scene* s : {&engine.persistent(), &engine.scene()}) {
    for (auto* canvas : s->findObjectsOfType<Canvas>()) {
      if (canvas->sortOrder < bestOrder) continue;
      GameObject* hit = nullptr;
      std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        auto* r = g.getComponent<UiRect>();
        auto* img = g.getComponent<Image>();
        auto* btn = g.getComponent<Button>();
        bool catches = (img && img->raycastTarget) || btn;
        if (r && catches && r->screenRect(screen).contains(pixel)) hit = &g;
        for (GameObject* c : g.children()) walk(*c);
      };
      walk(canvas->gameObject());
      if (hit) {
        best = hit;
        bestOrder = canvas->sortOrder;
      }
    }
  }
  // A hit on a button's child (its label or icon) belongs to the button.
  for (GameObject* g = best; g; g = g->parent())
    if (g->getComponent<Button>()) return g;
  return best;
}

void UiEventSystem::beginFrame() {
  Engine& engine = scene_.engine();
  if (&engine.scene() != &scene_) return;  // the loaded scene routes for the persistent one too
  for (const PointerEvent& e : engine.input().pointerEvents()) {
    if (e.action == PointerAction::Down) {
      if (GameObject* hit = uiHitTest(engine, e.position); hit && uiPress(*hit))
        pressed_.push_back({e.pointerId, Ref<GameObject>(hit)});
    } else if (e.action == PointerAction::Up) {
      for (auto it = pressed_.begin(); it != pressed_.end();) {
        if (it->first != e.pointerId) {
          ++it;
          continue;
        }
        if (GameObject* g = it->second.get()) uiRelease(*g, uiHitTest(engine, e.position) == g);
        it = pressed_.erase(it);
      }
    }
  }
  updateFocus(engine, scene_);
  // Keys can stand in for on-screen controls, so a keyboard rides a bike set to touch.
  // Most frames no key changes: skip the search for key-bound buttons then.
  Input& in = engine.input();
  if (!in.anyKeyChanged()) return;
  // Full-screen ads (persistent scene) first: the Escape that closes one is taken by it, so it
  // does not also pause the ride below.
  for (Scene* s : {&engine.persistent(), &scene_})
    for (Button* b : s->findObjectsOfType<Button>()) {
      if (b->keyboardKey.empty()) continue;
      // The key is held already; the control only shows it and runs its bindings.
      if (in.getKeyDown(b->keyboardKey) && uiPress(b->gameObject(), false)) in.consumeKeyDown(b->keyboardKey);
      if (in.getKeyUp(b->keyboardKey)) uiRelease(b->gameObject(), true);
    }
}

void registerUiTypes(TypeRegistry& types) {
  types.add<UiRect>("UiRect");
  types.add<Button>("Button");
  types.add<Image>("Image");
  types.add<Text>("Text");
  types.add<Slider>("Slider");
  types.add<Canvas>("Canvas");
  types.add<LockedLook>("LockedLook");
  types.add<FocusGroup>("FocusGroup");
  types.add<FocusHint>("FocusHint");
}

void installUi(Engine& engine) {
  engine.addSceneSystem([](Scene& s) { return std::make_unique<UiEventSystem>(s); });
}

}  // namespace sky
