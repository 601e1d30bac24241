// SPDX-License-Identifier: MIT
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

namespace sky {

namespace {

FocusRegistry* registryOf(Scene& scene) {
  auto* sys = scene.system<UiEventSystem>();
  return sys ? &sys->focus : nullptr;
}

template <class T>
void enlist(std::vector<Ref<T>>& list, T* item, FocusRegistry& reg) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  list.push_back(Ref<T>(item));
  ++reg.changes;
}

template <class T>
void unlist(std::vector<Ref<T>>& list, T* item, FocusRegistry& reg) {
  std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
  ++reg.changes;
}

// Where an object stands in drawing order: later in the tree draws on top.
std::vector<int> treeOrder(const GameObject& g) {
  std::vector<int> path;
  const GameObject* o = &g;
  for (; o->parent(); o = o->parent()) {
    const auto& sib = o->parent()->children();
    path.push_back(static_cast<int>(std::find(sib.begin(), sib.end(), o) - sib.begin()));
  }
  const auto& roots = o->scene().objects();
  auto it = std::find_if(roots.begin(), roots.end(), [o](const auto& u) { return u.get() == o; });
  path.push_back(static_cast<int>(it - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

int sortOrderOf(const GameObject& g) {
  int order = 0;
  for (const GameObject* o = &g; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) order = c->sortOrder;  // the outermost canvas decides
  return order;
}

bool reachable(GameObject& g) {
  auto* b = g.getComponent<Button>();
  return b && b->isActiveAndEnabled() && b->interactable && g.getComponent<UiRect>();
}

bool isCandidate(FocusGroup& group, GameObject* g) {
  if (!g || !g->activeInHierarchy() || !reachable(*g)) return false;
  auto c = focusCandidates(group);
  return std::find(c.begin(), c.end(), g) != c.end();
}

GameObject* initialFocus(Engine& engine, FocusGroup& group) {
  // A tutorial hint decides first: a new player presses Return on what the hint shows.
  for (Scene* s : {&engine.scene(), &engine.persistent()})
    if (FocusRegistry* reg = registryOf(*s))
      for (auto& h : reg->hints)
        if (h && h->isActiveAndEnabled() && isCandidate(group, h->target.get())) return h->target.get();
  for (auto& f : group.first)
    if (isCandidate(group, f.get())) return f.get();
  auto c = focusCandidates(group);
  return c.empty() ? nullptr : c.front();
}

// The nearest candidate in direction `dir`, favouring ones in line with the focus.
GameObject* neighbour(Engine& engine, FocusGroup& group, GameObject& from, glm::vec2 dir) {
  glm::vec2 screen = engine.input().screenSize();
  glm::vec2 at = from.getComponent<UiRect>()->screenRect(screen).center();
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* g : focusCandidates(group)) {
    if (g == &from) continue;
    glm::vec2 d = g->getComponent<UiRect>()->screenRect(screen).center() - at;
    float along = glm::dot(d, dir);
    if (along <= 1.0f) continue;
    float across = std::abs(dir.x * d.y - dir.y * d.x);
    float score = along + 2.0f * across;
    if (score < bestScore) bestScore = score, best = g;
  }
  return best;
}

}  // namespace

void FocusGroup::onEnable() {
  if (FocusRegistry* reg = registryOf(scene())) enlist(reg->groups, this, *reg);
}
void FocusGroup::onDisable() {
  if (FocusRegistry* reg = registryOf(scene())) unlist(reg->groups, this, *reg);
}
void FocusHint::onEnable() {
  if (FocusRegistry* reg = registryOf(scene())) enlist(reg->hints, this, *reg);
}
void FocusHint::onDisable() {
  if (FocusRegistry* reg = registryOf(scene())) unlist(reg->hints, this, *reg);
}

std::vector<GameObject*> focusCandidates(FocusGroup& group) {
  std::vector<GameObject*> out;
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    if (&g != &group.gameObject())
      if (auto* inner = g.getComponent<FocusGroup>(); inner && inner->enabled()) return;  // a menu of its own
    if (reachable(g)) out.push_back(&g);
    for (GameObject* c : g.children()) walk(*c);
  };
  walk(group.gameObject());
  return out;
}

FocusGroup* topFocusGroup(Engine& engine) {
  FocusGroup* top = nullptr;
  std::pair<int, std::vector<int>> topKey;
  for (Scene* s : {&engine.scene(), &engine.persistent()}) {
    FocusRegistry* reg = registryOf(*s);
    if (!reg) continue;
    for (auto& g : reg->groups) {
      if (!g || !g->isActiveAndEnabled()) continue;
      std::pair<int, std::vector<int>> key{sortOrderOf(g->gameObject()), treeOrder(g->gameObject())};
      // Persistent-scene overlays (ads) carry their own high sort order, so order ties stay in one scene.
      if (!top || key > topKey) top = g.get(), topKey = std::move(key);
    }
  }
  return top;
}

void FocusRegistry::adopt(Scene& scene) {
  // Groups shown while the scene was being built came before its UI system: take them in once.
  if (adopted) return;
  adopted = true;
  for (FocusGroup* g : scene.findObjectsOfType<FocusGroup>())
    if (std::find_if(groups.begin(), groups.end(), [g](auto& r) { return r.get() == g; }) == groups.end())
      groups.push_back(Ref<FocusGroup>(g));
  for (FocusHint* h : scene.findObjectsOfType<FocusHint>())
    if (std::find_if(hints.begin(), hints.end(), [h](auto& r) { return r.get() == h; }) == hints.end())
      hints.push_back(Ref<FocusHint>(h));
  ++changes;
}

void updateFocus(Engine& engine, Scene& scene) {
  auto* sys = scene.system<UiEventSystem>();
  if (!sys) return;
  sys->focus.adopt(scene);
  if (FocusRegistry* p = registryOf(engine.persistent())) p->adopt(engine.persistent());
  UiEventSystem::FocusState& st = sys->focusState;
  Input& in = engine.input();
  long changes = sys->focus.changes;
  if (FocusRegistry* p = registryOf(engine.persistent()); p && p != &sys->focus) changes += p->changes;

  FocusGroup* group = st.group.get();
  if (changes != st.seenChanges) {
    st.seenChanges = changes;
    FocusGroup* top = topFocusGroup(engine);
    // A new menu, or a hint that came or went: focus starts over on its main action.
    group = top;
    st.group.reset(top);
    engine.gui().focused.reset(top ? initialFocus(engine, *top) : nullptr);
  }
  // A key press ends where it began, even when its click opened another menu.
  if (GameObject* p = st.pressed.get(); p && in.getKeyUp(st.pressKey)) {
    st.pressed.reset();
    uiRelease(*p, true);
  }
  GameObject* focused = engine.gui().focused.get();
  if (group && !isCandidate(*group, focused)) {
    focused = initialFocus(engine, *group);
    engine.gui().focused.reset(focused);
  }
  if (!group) {
    engine.gui().focused.reset();
    return;
  }

  // Pad B is the back key in menus; during a ride it stays the handbrake.
  if (in.getKeyDown("PadB")) in.keyDown("Escape");
  if (in.getKeyUp("PadB")) in.keyUp("Escape");

  if (!in.anyKeyChanged()) return;
  const std::pair<const char*, glm::vec2> moves[] = {{"Up", {0, 1}}, {"Down", {0, -1}}, {"Left", {-1, 0}}, {"Right", {1, 0}}};
  for (auto& [key, dir] : moves)
    if (focused && in.getKeyDown(key))
      if (GameObject* n = neighbour(engine, *group, *focused, dir)) {
        focused = n;
        engine.gui().focused.reset(n);
      }
  // Pad B also sends Space (the handbrake); in a menu it only goes back.
  const bool padBack = in.getKey("PadB");
  for (const char* key : {"Return", "Space", "PadA"}) {
    if (!in.getKeyDown(key) || (padBack && std::string_view(key) == "Space")) continue;
    in.consumeKeyDown(key);
    if (focused && uiPress(*focused)) {
      st.pressed.reset(focused);
      st.pressKey = key;
    }
  }
}

}  // namespace sky
