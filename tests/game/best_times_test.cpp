// SPDX-License-Identifier: MIT
// Best times and medals: the store keeps the best time and best medal per level and bike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/fixture.h"
#include "game/best_times.h"
#include "platform/core/content.h"
#include "platform/prefs/pref_store.h"

namespace {

using game::Medal;

TEST(BestTimes, KeepsTheBestTimeAndMedalPerLevelAndBike) {
  auto prefs = sky::PrefStore::openInMemory();
  // Limits in milliseconds for gold, silver and bronze, each inclusive: below, 6000 still earns
  // silver and 8000 still earns bronze, while 9000 earns nothing.
  const game::MedalTargets targets{5000, 6000, 8000};
  struct Run {
    int level, bike;
    long ms;
    long best;
    bool newBest;
    Medal medal;
  };
  // The runs share one store, so their order matters: each expected best depends on the rows above
  // it with the same level and bike.
  const Run runs[] = {
      {1, 0, 7000, 7000, true, Medal::Bronze},   // first finish: always the best
      {1, 0, 9000, 7000, false, Medal::None},    // slower: best and medal stay
      {1, 0, 4999, 4999, true, Medal::Gold},
      {1, 0, 5500, 4999, false, Medal::Silver},  // a lesser medal does not replace gold
      {1, 1, 8000, 8000, true, Medal::Bronze},   // another bike keeps its own best
      {2, 0, 6000, 6000, true, Medal::Silver},
  };
  for (const Run& r : runs) {
    game::RunResult got = game::recordRun(*prefs, r.level, r.bike, r.ms, targets);
    EXPECT_EQ(got.bestMs, r.best) << r.level << "/" << r.bike << " " << r.ms;
    EXPECT_EQ(got.newBest, r.newBest) << r.ms;
    EXPECT_EQ(got.medal, r.medal) << r.ms;
  }
  // Keys hold the level, then the bike index plus one, so bike 0 on level 1 is "best.1.1". Its
  // medal is still gold after the later 5500 ms silver run.
  EXPECT_EQ(prefs->getInt("best.1.1"), 4999);
  EXPECT_EQ(prefs->getInt("medal.1.1"), static_cast<int>(Medal::Gold));
  EXPECT_EQ(prefs->getInt("best.1.2"), 8000);
  EXPECT_EQ(prefs->getInt("medal.1.2"), static_cast<int>(Medal::Bronze));
  EXPECT_EQ(prefs->getInt("best.2.1"), 6000);
}

TEST(BestTimes, ALevelWithoutTargetsGivesNoMedal) {
  // Default targets award nothing even for 1 ms, so an unset target can't be mistaken for one that
  // was beaten.
  EXPECT_EQ(game::medalFor(1, game::MedalTargets{}), Medal::None);
  // 65432 ms is 1 minute, 5 seconds and 432 thousandths.
  game::RunResult r{65432, 65432, true, Medal::Silver};
  EXPECT_EQ(game::runSummary(r), "TIME 01:05.432   BEST 01:05.432   SILVER   NEW BEST");
}

struct MedalTable : testing::Test, skytest::EngineFixture {
  // The process id keeps test processes running at the same time out of each other's folder, which
  // the destructor deletes.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("medals-" + std::to_string(::getpid()));
  MedalTable() { std::filesystem::create_directories(dir); }
  ~MedalTable() { std::filesystem::remove_all(dir); }
  std::vector<std::string> check(const std::string& text, game::MedalTargets* level1 = nullptr) {
    // The temporary stream closes at the end of this statement, so the whole table is on disk
    // before the library below reads it.
    std::ofstream(dir / game::kMedalTable) << text;
    // The engine starts on the first call and is reused after that, which lets one test check
    // several tables in turn.
    sky::Engine& e = engine ? *engine : start();
    sky::ContentLibrary content(e, dir);
    std::string error;
    if (level1) game::loadMedalTargets(content, 1, *level1, error);
    return game::checkMedalTable(content);
  }
};

TEST_F(MedalTable, TargetsComeFromTheCleanTimeAndBadTablesAreNamed) {
  game::MedalTargets t;
  EXPECT_TRUE(check(R"({"gold": 1.05, "silver": 1.25, "bronze": 1.6, "clean_ms": {"1": 10000}})", &t).empty());
  // Each target is the clean time multiplied by its factor: 10000 ms × 1.05 gives 10500.
  EXPECT_EQ(t.gold, 10500);
  EXPECT_EQ(t.silver, 12500);
  EXPECT_EQ(t.bronze, 16000);
  // Each table has a single fault, so exactly one problem is expected. Equal factors are accepted,
  // which leaves only the clean_ms entry at fault in the last three.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"gold": 1.05, "silver": 1.25, "clean_ms": {}})", "\"bronze\" must be a number"},
      {R"({"gold": 1.3, "silver": 1.25, "bronze": 1.6, "clean_ms": {}})", "\"silver\" must be at least 1"},
      {R"({"gold": 1, "silver": 1, "bronze": 1, "clean_ms": {"51": 1000}})", "\"51\" is not a level"},
      {R"({"gold": 1, "silver": 1, "bronze": 1, "clean_ms": {"3": -5}})", "level 3 needs a time"},
      {R"({"gold": 1, "silver": 1, "bronze": 1, "clean_ms": [)", "medals.json"},
  };
  for (auto& [text, message] : bad) {
    auto problems = check(text);
    // Stops here on a wrong count, since problems[0] would be out of range on an empty list.
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_NE(problems[0].find(message), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("medals.json"), std::string::npos) << problems[0];
  }
}

}  // namespace
