// SPDX-License-Identifier: MIT
#include "menu/ScoreScreens.h"

#include <fmt/format.h>

#include "menu/menu_util.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace menu {

// Connects the platform's two score-screen requests to panels in this scene and fills their rows
// from the local store. Start installs the hooks, a request then writes every row before its panel
// appears, and OnDestroy removes the hooks. The text is built at each opening, so progress made
// later shows up the next time a screen is opened.
void ScoreScreens::Start() {
  // The hooks outlive this scene; through a Ref they turn into no-ops once it is gone.
  sky::Ref<ScoreScreens> self(this);
  engine().platform().onShowLeaderboard = [self] {
    if (auto* s = self.get()) s->showLeaderboard();
  };
  engine().platform().onShowAchievements = [self] {
    if (auto* s = self.get()) s->showAchievements();
  };
}

void ScoreScreens::OnDestroy() {
  engine().platform().onShowLeaderboard = nullptr;
  engine().platform().onShowAchievements = nullptr;
}

// Counts the markers that exist, whatever value they hold: with "one" and "nine" stored the result
// is 2.
int ScoreScreens::earned() const {
  int n = 0;
  for (const auto& a : kAchievements) n += prefs().hasKey(a.key) ? 1 : 0;
  return n;
}

// A row the scene does not have, or one already destroyed, is skipped, so a shorter list of rows
// shows just the first entries.
void ScoreScreens::setRow(const std::vector<sky::Ref<sky::Text>>& rows, size_t index, const std::string& text,
                          glm::vec4 color) {
  if (index >= rows.size()) return;
  if (auto* row = rows[index].get()) {
    row->text = text;
    row->color = color;
  }
}

void ScoreScreens::showLeaderboard() {
  int bikes = 0;
  for (int n = 1; n <= 7; ++n) bikes += prefs().getInt("car" + std::to_string(n)) == 1 ? 1 : 0;
  const glm::vec4 plain{1, 1, 1, 1};
  setRow(leaderboardRows, 0, fmt::format("Levels completed: {} of 50", prefs().getInt("lvls")), plain);
  setRow(leaderboardRows, 1, fmt::format("Coins: {}", prefs().getInt("totalscore")), plain);
  setRow(leaderboardRows, 2, fmt::format("Bikes owned: {} of 7", bikes), plain);
  setRow(leaderboardRows, 3, fmt::format("Achievements: {} of {}", earned(), kAchievements.size()), plain);
  // The other screen is hidden first, so the two overlays do not stay up together.
  setShown(achievementsPanel, false);
  setShown(leaderboardPanel, true);
}

void ScoreScreens::showAchievements() {
  for (size_t k = 0; k < kAchievements.size(); ++k) {
    const bool done = prefs().hasKey(kAchievements[k].key);
    setRow(achievementRows, k, fmt::format("{}  {}", done ? "EARNED" : "locked", kAchievements[k].title),
           done ? earnedColor : lockedColor);
  }
  setShown(leaderboardPanel, false);
  setShown(achievementsPanel, true);
}

void ScoreScreens::close() {
  setShown(leaderboardPanel, false);
  setShown(achievementsPanel, false);
}

}  // namespace menu
