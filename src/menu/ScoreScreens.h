// SPDX-License-Identifier: MIT
#pragma once
// The leaderboard and achievements screens, as in-game overlays: the platform's
// score-screen requests land here. Everything comes from the local store
// (no network): achievements from the milestone and purchase markers, the
// leaderboard from the player's own progress.
#include <array>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace menu {

class ScoreScreens : public sky::Behaviour {
 public:
  struct Achievement {
    const char* key;    ///< the one-time marker that earns it
    const char* title;  ///< what the player reads
  };
  /// Every achievement, in the order the rows show them.
  static constexpr std::array<Achievement, 13> kAchievements{{
      {"one", "First finish: complete level 1"},
      {"five", "Getting the hang: complete level 3"},
      {"thir", "Tricky jump on level 13"},
      {"six", "Sky rider: complete level 15"},
      {"two", "Stunt regular: complete level 16"},
      {"four", "Twenty up: complete level 20"},
      {"seven", "Thirty up: complete level 30"},
      {"twelve", "Tricky jump on level 34"},
      {"eleven", "Tricky jump on level 35"},
      {"three", "Almost there: complete level 45"},
      {"eight", "Ramp master: complete level 47"},
      {"nine", "First wheels: buy bike 1"},
      {"ten", "Collector: buy bike 4"},
  }};

  sky::Ref<sky::GameObject> leaderboardPanel;
  sky::Ref<sky::GameObject> achievementsPanel;
  std::vector<sky::Ref<sky::Text>> leaderboardRows;  ///< levels, coins, bikes, achievements
  std::vector<sky::Ref<sky::Text>> achievementRows;  ///< one per achievement, table order
  glm::vec4 earnedColor{1.0f, 0.82f, 0.25f, 1.0f};
  glm::vec4 lockedColor{0.55f, 0.57f, 0.6f, 1.0f};

  void Start() override;
  void OnDestroy() override;

  void showLeaderboard();
  void showAchievements();
  /// Hides both screens.
  void close();

  static void reflect(sky::Reflect<ScoreScreens>& r) {
    SKY_FIELD(r, leaderboardPanel);
    SKY_FIELD(r, achievementsPanel);
    SKY_FIELD(r, leaderboardRows);
    SKY_FIELD(r, achievementRows);
    SKY_FIELD(r, earnedColor);
    SKY_FIELD(r, lockedColor);
    r.op("showLeaderboard", &ScoreScreens::showLeaderboard);
    r.op("showAchievements", &ScoreScreens::showAchievements);
    r.op("close", &ScoreScreens::close);
  }

 private:
  int earned() const;
  void setRow(const std::vector<sky::Ref<sky::Text>>& rows, size_t index, const std::string& text,
              glm::vec4 color);
};

}  // namespace menu
