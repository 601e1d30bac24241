// SPDX-License-Identifier: MIT
#pragma once
// Best times and medals. Every finished level stores its level-clock time; the store
// keeps the best per level and bike:
//   "best.<level>.<bike number>"   best time, ms (absent until the first finish)
//   "medal.<level>.<bike number>"  best medal reached: 0 none, 1 bronze, 2 silver, 3 gold
// Medal targets come from content/medals.json: a clean time per level (ms) and the
// factors that turn it into the gold, silver and bronze limits.
#include <string>
#include <vector>

namespace sky {
class ContentLibrary;
class PrefStore;
}  // namespace sky

namespace game {

enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

struct MedalTargets {
  long gold = 0, silver = 0, bronze = 0;  ///< ms at or under which the medal is won; 0: the level has none
};

constexpr const char* kMedalTable = "medals.json";

Medal medalFor(long timeMs, const MedalTargets& targets);
const char* medalName(Medal m);  ///< "GOLD", "SILVER", "BRONZE" or ""
std::string bestKey(int level, int bike);
std::string medalKey(int level, int bike);

/// Targets of `level` from the medal table; none (all 0) when the level has no clean time.
/// False with `error` when the table is unreadable or malformed.
bool loadMedalTargets(sky::ContentLibrary& content, int level, MedalTargets& targets, std::string& error);
/// Problems of the medal table, one message each (for --check-content).
std::vector<std::string> checkMedalTable(sky::ContentLibrary& content);

struct RunResult {
  long timeMs = 0;
  long bestMs = 0;   ///< the best after this run
  bool newBest = false;
  Medal medal = Medal::None;  ///< reached by this run
};

/// Stores a finished run of bike index `bike` on `level`; keeps the better time and medal.
RunResult recordRun(sky::PrefStore& prefs, int level, int bike, long timeMs, const MedalTargets& targets);

/// "TIME 00:12.345   BEST 00:12.345   GOLD   NEW BEST" for the win panel.
std::string runSummary(const RunResult& r);

}  // namespace game
