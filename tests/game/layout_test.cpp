// SPDX-License-Identifier: MIT
// Layout of the menu and gameplay scenes as a player sees them: on every panel, at 16:9, 20:9 and
// 4:3, no control, label, hint or dialog lies under a banner's place, a hint or another control.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "game_fixture.h"
#include "menu/OptionsPanel.h"
#include "menu/register_menu.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/widgets.h"

namespace {

using sky::GameObject;
using sky::ScreenRect;

// What the player sees of one element: its rectangles (a button with its captions), and what it is.
struct Unit {
  enum Kind { Control, Label, HintText, Hand, Banner } kind;
  std::string name;
  std::vector<ScreenRect> rects;
  const GameObject* target = nullptr;  // a hand may touch the control it points at
};

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  const float eps = 0.5f;  // px: touching edges are fine
  return a.min.x < b.max.x - eps && b.min.x < a.max.x - eps && a.min.y < b.max.y - eps && b.min.y < a.max.y - eps;
}

const sky::Button* owningButton(const GameObject& g) {
  for (const GameObject* o = &g; o; o = o->parent())
    if (auto* b = o->getComponent<sky::Button>()) return b;
  return nullptr;
}

// One screen state: objects shown on top of the scene's own activation, and ones hidden.
struct State {
  std::string name;
  std::vector<std::string> roots;  // subtrees drawn in this state
  std::set<std::string> show, hide;
  bool rectBanner = true;  // the rectangle banner can be up (it is hidden during a ride)
};

struct LayoutTest : gametest::GameFixture {
  LayoutTest() { menu::registerMenuTypes(types); }

  std::set<const GameObject*> shown, hidden;

  bool visible(const GameObject& g) const {
    for (const GameObject* o = &g; o; o = o->parent()) {
      if (hidden.count(o)) return false;
      if (!o->activeSelf() && !shown.count(o)) return false;
    }
    return true;
  }

  void collect(const GameObject& g, glm::vec2 screen, std::vector<Unit>& out) {
    if (!visible(g)) return;
    if (g.getComponent<sky::LockedLook>())
      if (auto* b = owningButton(g); b && b->interactable) return;
    auto rectOf = [&](const GameObject& o) { return o.getComponent<sky::UiRect>()->screenRect(screen); };
    if (auto* hint = g.getComponent<sky::FocusHint>()) {
      for (const GameObject* c : g.children()) {
        if (!c->getComponent<sky::UiRect>()) continue;
        bool hand = c->name == "Hand";
        out.push_back({hand ? Unit::Hand : Unit::HintText, g.name + "/" + c->name, {rectOf(*c)},
                       hand ? hint->target.get() : nullptr});
      }
      return;
    }
    if (g.getComponent<sky::Button>() && g.getComponent<sky::UiRect>()) {
      Unit u{Unit::Control, g.path(), {rectOf(g)}};
      std::function<void(const GameObject&)> captions = [&](const GameObject& o) {
        for (const GameObject* c : o.children()) {
          if (!visible(*c)) continue;
          if (auto* t = c->getComponent<sky::Text>(); t && t->enabled() && c->getComponent<sky::UiRect>())
            u.rects.push_back(rectOf(*c));
          captions(*c);
        }
      };
      captions(g);
      out.push_back(std::move(u));
      return;
    }
    if (auto* t = g.getComponent<sky::Text>(); t && t->enabled() && g.getComponent<sky::UiRect>())
      out.push_back({Unit::Label, g.path(), {rectOf(g)}});
    for (const GameObject* c : g.children()) collect(*c, screen, out);
  }

  // Everything wrong with one state at one screen size, one line each.
  std::string problems(const State& st, glm::ivec2 size) {
    shown.clear();
    hidden.clear();
    auto find = [&](const std::string& p) {
      GameObject* g = engine->scene().findPath(p);
      EXPECT_NE(g, nullptr) << "no object at " << p;
      return g;
    };
    for (auto& p : st.show)
      if (GameObject* g = find(p))
        for (GameObject* o = g; o; o = o->parent()) shown.insert(o);
    for (auto& p : st.hide)
      if (GameObject* g = find(p)) hidden.insert(g);
    const glm::vec2 screen(size);
    std::vector<Unit> units;
    for (auto& r : st.roots)
      if (GameObject* g = find(r)) collect(*g, screen, units);
    // The banners' places (reference px, as the local networks draw them), reserved on every panel.
    const float s = sky::uiScale(screen);
    units.push_back({Unit::Banner, "top banner", {{{screen.x / 2 - 240 * s, screen.y - 75 * s}, {screen.x / 2 + 240 * s, screen.y}}}});
    if (st.rectBanner) units.push_back({Unit::Banner, "rectangle banner", {{{0, 0}, {300 * s, 250 * s}}}});
    std::ostringstream out;
    for (size_t a = 0; a < units.size(); ++a)
      for (size_t b = a + 1; b < units.size(); ++b) {
        const Unit &u = units[a], &v = units[b];
        if (u.kind == Unit::Banner && v.kind == Unit::Banner) continue;
        if (u.kind == Unit::Hand && v.kind == Unit::Hand) continue;
        if (u.kind == Unit::Hand && v.kind == Unit::HintText) continue;  // one hint's own parts
        if (u.kind == Unit::HintText && v.kind == Unit::Hand) continue;
        auto pointsAt = [](const Unit& hand, const Unit& c) {
          return hand.kind == Unit::Hand && hand.target && c.kind == Unit::Control && hand.target->path() == c.name;
        };
        if (pointsAt(u, v) || pointsAt(v, u)) continue;
        bool hit = false;
        for (auto& r : u.rects)
          for (auto& q : v.rects) hit = hit || overlap(r, q);
        if (hit) out << "  " << st.name << " at " << size.x << "x" << size.y << ": " << u.name << " / " << v.name << "\n";
      }
    return out.str();
  }

  std::string allProblems(const std::vector<State>& states) {
    std::string all;
    for (glm::ivec2 size : {glm::ivec2{1280, 720}, glm::ivec2{2400, 1080}, glm::ivec2{1024, 768}})
      for (auto& st : states) all += problems(st, size);
    return all;
  }
};

// Every panel, dialog and tutorial hint of the menu scene.
TEST_F(LayoutTest, MenuPanelsKeepClearOfBannersHintsAndEachOther) {
  startGame(true);
  std::string err;
  ASSERT_TRUE(engine->loadSceneNow(1, &err)) << err;
  const std::string c = "Canvas/", g = "Canvas/GaragePanel/";
  const std::vector<std::string> panels = {"MainPanel", "LevelPanel", "QuitPanel", "GaragePanel", "ScoreScreens", "Loading"};
  auto panel = [&](const std::string& name, std::set<std::string> extra = {}) {
    State st{name, {c + name, c + "Sound"}, {c + name}, {}};
    for (auto& p : panels)
      if (p != name) st.hide.insert(c + p);
    st.show.insert(extra.begin(), extra.end());
    st.name += extra.empty() ? "" : " + " + *extra.begin();
    return st;
  };
  // A dialog covers what lies below it with its shade: only it, the sound switch and the banners count.
  auto dialog = [&](const std::string& path, std::set<std::string> extra = {}) {
    State st{path, {path, c + "Sound"}, {path}, {}};
    st.show.insert(extra.begin(), extra.end());
    return st;
  };
  std::vector<State> states = {
      panel("MainPanel"), panel("LevelPanel"), panel("LevelPanel", {c + "LevelPanel/Pages/Page1/LevelHint"}),
      panel("GaragePanel"), panel("GaragePanel", {g + "GiftHint"}), panel("GaragePanel", {g + "BuyHint"}),
      panel("GaragePanel", {g + "RideHint"}), panel("Loading"),
      dialog(c + "MainPanel/DailyRewardPanel"), dialog(c + "MainPanel/OptionsPanel"), dialog(c + "QuitPanel/Dialog"),
      dialog(g + "ConfirmPanel"), dialog(g + "ConfirmPanel", {g + "ConfirmPanel/YesHint"}), dialog(g + "NotCoinsPanel"),
      dialog(g + "Bike1Bought"), dialog(g + "Bike4Bought"), dialog(g + "GiftPanel"), dialog(g + "RewardPanel"),
      dialog(c + "ScoreScreens/Leaderboard"), dialog(c + "ScoreScreens/Achievements"),
  };
  // The options dialog one page at a time, as its tabs show them.
  auto* options = engine->scene().findObjectOfType<menu::OptionsPanel>();
  ASSERT_NE(options, nullptr);
  const std::vector<sky::Ref<GameObject>>* pages[] = {&options->displayPage, &options->soundPage, &options->keysPage};
  for (int p = 0; p < 3; ++p) {
    State st = dialog(c + "MainPanel/OptionsPanel");
    st.name += " page " + std::to_string(p + 1);
    for (int q = 0; q < 3; ++q)
      for (const auto& row : *pages[q])
        if (const GameObject* g = row.get()) (q == p ? st.show : st.hide).insert(g->path());
    states.push_back(st);
  }
  for (int n = 2; n <= 7; ++n) {  // each bike's information panel in turn
    State st = panel("GaragePanel");
    st.name += " bike " + std::to_string(n);
    st.show.insert(g + "Bike" + std::to_string(n) + "Panel");
    st.hide.insert(g + "Bike1Panel");
    states.push_back(st);
  }
  EXPECT_EQ(allProblems(states), "") << "overlapping elements";
}

// The ride, the end panels and the notices of the gameplay scene.
TEST_F(LayoutTest, GameplayPanelsKeepClearOfBannersAndEachOther) {
  startGame(true);
  std::string err;
  ASSERT_TRUE(engine->loadSceneNow(2, &err)) << err;
  const std::string c = "Canvas/";
  const std::vector<std::string> overlays = {"WinPanel", "FailPanel", "PausePanel", "WatchVideo", "Loading",
                                             "BeginnerReward", "Inter200", "Professional350", "HeatOnWheels150"};
  // The in-race controls show during the ride and the continue offer; the end panels and the
  // pause hide them.
  auto state = [&](const std::string& name, bool controls, std::set<std::string> extra = {}) {
    State st{name.empty() ? "ride" : name, {c + "HUD", c + "Controls"}, {}, {}};
    if (!name.empty()) st.roots.push_back(c + name), st.show.insert(c + name);
    if (!controls) st.hide.insert(c + "Controls");
    st.rectBanner = !controls;  // shown with the pause, failure and win panels, which hide the controls
    st.show.insert(extra.begin(), extra.end());
    return st;
  };
  std::vector<State> states = {state("", true), state("WatchVideo", true), state("PausePanel", false),
                               state("FailPanel", false), state("WinPanel", false, {c + "WinPanel/WinButtons"}),
                               state("Loading", false)};
  for (const char* notice : {"BeginnerReward", "Inter200", "Professional350", "HeatOnWheels150"})
    states.push_back(state(notice, false));
  EXPECT_EQ(allProblems(states), "") << "overlapping elements";
}

}  // namespace
