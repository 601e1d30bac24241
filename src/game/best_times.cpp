// SPDX-License-Identifier: MIT
#include "game/best_times.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/core/content.h"
#include "platform/prefs/pref_store.h"
#include "platform/core/content_json.h"

namespace game {

namespace {

// Reads the table: {"gold": f, "silver": f, "bronze": f, "clean_ms": {"<level>": ms, ...}}.
bool readTable(sky::ContentLibrary& content, sky::Json& table, std::string& error) {
  if (!content.readJson(kMedalTable, table, error)) return false;
  auto where = [&](const std::string& what) {
    error = content.root().string() + "/" + kMedalTable + ": " + what;
    return false;
  };
  if (!table.is_object()) return where("expected an object");
  // The floor starts at 1 and rises to each factor read, so 1 <= gold <= silver <= bronze holds.
  // medalFor depends on that order.
  double last = 1.0;
  for (const char* k : {"gold", "silver", "bronze"}) {
    if (!table.contains(k) || !table[k].is_number()) return where(std::string("\"") + k + "\" must be a number");
    double f = table[k].get<double>();
    if (!(f >= last)) return where(std::string("\"") + k + "\" must be at least 1 and not below the medal before it");
    last = f;
  }
  if (!table.contains("clean_ms") || !table["clean_ms"].is_object()) return where("\"clean_ms\" must be an object");
  for (auto& [level, ms] : table["clean_ms"].items()) {
    int n = 0;
    try {
      n = std::stoi(level);
    } catch (...) {
    }
    // A name that is no number makes stoi throw and leaves n at 0, which fails the range.
    // Comparing the text back rejects "07" or "7x", which stoi reads as 7 but loadMedalTargets
    // would not look up.
    if (n < 1 || n > 50 || std::to_string(n) != level) return where("\"clean_ms\": \"" + level + "\" is not a level 1 to 50");
    if (!ms.is_number_integer() || ms.get<long>() <= 0)
      return where("\"clean_ms\": level " + level + " needs a time in ms above 0");
  }
  return true;
}

}  // namespace

// Limits rise from gold to bronze, so the first one met is the best medal. A limit of 0 is
// skipped, and a time equal to a limit still wins.
Medal medalFor(long ms, const MedalTargets& t) {
  if (t.gold > 0 && ms <= t.gold) return Medal::Gold;
  if (t.silver > 0 && ms <= t.silver) return Medal::Silver;
  if (t.bronze > 0 && ms <= t.bronze) return Medal::Bronze;
  return Medal::None;
}

const char* medalName(Medal m) {
  switch (m) {
    case Medal::Gold: return "GOLD";
    case Medal::Silver: return "SILVER";
    case Medal::Bronze: return "BRONZE";
    default: return "";
  }
}

// The bike index counts from 0 but the key from 1: level 3 with bike 0 gives "best.3.1".
std::string bestKey(int level, int bike) { return fmt::format("best.{}.{}", level, bike + 1); }
std::string medalKey(int level, int bike) { return fmt::format("medal.{}.{}", level, bike + 1); }

bool loadMedalTargets(sky::ContentLibrary& content, int level, MedalTargets& t, std::string& error) {
  // Cleared before the table is read, so a failed read leaves no targets from an earlier call.
  t = {};
  sky::Json table;
  if (!readTable(content, table, error)) return false;
  const std::string key = std::to_string(level);
  if (!table["clean_ms"].contains(key)) return true;
  const double clean = table["clean_ms"][key].get<double>();
  // Rounded to whole ms: a clean time of 40000 with a factor of 1.25 gives a limit of 50000.
  t.gold = std::lround(clean * table["gold"].get<double>());
  t.silver = std::lround(clean * table["silver"].get<double>());
  t.bronze = std::lround(clean * table["bronze"].get<double>());
  return true;
}

std::vector<std::string> checkMedalTable(sky::ContentLibrary& content) {
  sky::Json table;
  std::string error;
  // readTable stops at the first problem, so the list holds at most one message.
  if (readTable(content, table, error)) return {};
  return {error};
}

RunResult recordRun(sky::PrefStore& prefs, int level, int bike, long timeMs, const MedalTargets& targets) {
  RunResult r;
  r.timeMs = timeMs;
  r.medal = medalFor(timeMs, targets);
  const std::string bk = bestKey(level, bike), mk = medalKey(level, bike);
  const bool had = prefs.hasKey(bk);
  const long old = had ? prefs.getInt(bk) : 0;
  // A stored best of 0 or below is no time a ride can make; the new time replaces it.
  r.newBest = !had || old <= 0 || timeMs < old;
  r.bestMs = r.newBest ? timeMs : old;
  // The store takes an int, so a longer time is capped at the largest 32-bit value; r.bestMs keeps
  // the uncapped time.
  if (r.newBest) prefs.setInt(bk, static_cast<int>(std::min<long>(timeMs, 2147483647L)));
  // Medal values rise with rank, so a silver run (2) leaves a stored gold (3) alone, even when its
  // time is a new best.
  if (static_cast<int>(r.medal) > prefs.getInt(mk)) prefs.setInt(mk, static_cast<int>(r.medal));
  prefs.save();
  return r;
}

std::string runSummary(const RunResult& r) {
  // 83456 ms reads 01:23.456. Minutes do not wrap into hours, so a full hour reads 60:00.000.
  auto clock = [](long ms) { return fmt::format("{:02}:{:02}.{:03}", ms / 60000, ms / 1000 % 60, ms % 1000); };
  std::string s = "TIME " + clock(r.timeMs) + "   BEST " + clock(r.bestMs);
  if (r.medal != Medal::None) s += std::string("   ") + medalName(r.medal);
  if (r.newBest) s += "   NEW BEST";
  return s;
}

}  // namespace game
