// SPDX-License-Identifier: MIT
#include "menu/LevelRecords.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/prefs/pref_store.h"
#include "platform/ui/widgets.h"

namespace menu {
namespace {

// Fills the level tiles from the store at scene start and whenever refresh() is called. For each
// level, refresh() goes through the bikes, keeps the lowest time and the highest medal, and turns
// them into labels with tileTime() and kMedals. The two may come from different bikes.
struct MedalLook {
  const char* name;
  glm::vec4 color;
};
// Index: the stored medal (0 none, 1 bronze, 2 silver, 3 gold).
constexpr MedalLook kMedals[] = {{"", {1.0f, 1.0f, 1.0f, 1.0f}},
                                 {"BRONZE", {0.85f, 0.55f, 0.3f, 1.0f}},
                                 {"SILVER", {0.82f, 0.85f, 0.9f, 1.0f}},
                                 {"GOLD", {1.0f, 0.82f, 0.25f, 1.0f}}};

}  // namespace

std::string LevelRecords::tileTime(long ms) {
  ms = std::max(0L, ms);
  // Digits are cut, not rounded: 5589 ms gives "5.58 s", 59999 gives "59.99 s" and 62450 gives
  // "1:02.4".
  if (ms < 60000) return fmt::format("{}.{:02} s", ms / 1000, ms % 1000 / 10);
  return fmt::format("{}:{:02}.{}", ms / 60000, ms / 1000 % 60, ms % 1000 / 100);
}

void LevelRecords::Start() { refresh(); }

void LevelRecords::refresh() {
  const sky::PrefStore& store = prefs();
  // The longer list sets the count, so each write below checks its own list.
  for (size_t i = 0; i < times.size() || i < medals.size(); ++i) {
    const int level = static_cast<int>(i) + 1;
    long best = 0;
    int medal = 0;
    for (int bike = 1; bike <= kBikes; ++bike) {
      const std::string suffix = fmt::format("{}.{}", level, bike);
      const long t = store.getInt("best." + suffix);
      if (t > 0 && (best == 0 || t < best)) best = t;
      const int m = store.getInt("medal." + suffix);
      if (m >= 0 && m <= 3) medal = std::max(medal, m);  // anything else is no medal we know
    }
    if (i < times.size())
      if (sky::Text* text = times[i].get()) text->text = best > 0 ? tileTime(best) : "";
    if (i < medals.size())
      if (sky::Text* text = medals[i].get()) {
        // Without a stored time the name stays blank, even if a medal is stored.
        text->text = best > 0 ? kMedals[medal].name : "";
        text->color = kMedals[medal].color;
      }
  }
}

}  // namespace menu
