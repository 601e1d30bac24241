// SPDX-License-Identifier: MIT
// Values, persistence and commit timing of the preference store.
#include <climits>

#include "prefs_fixture.h"

namespace sky::test {
namespace {

using namespace std::string_literals;

// Checks which values the preference store returns, what reaches its SQLite file, and when. One
// helper writes a shared table of samples and another checks it, so the in-memory store and a
// reopened one must meet the same expectations. File-backed tests compare two views: the store's
// getters, which include pending writes, and rawValue, which sees only committed rows through its
// own connection. Timing tests pass made-up seconds to tick, so they never sleep.
struct SampleEntry {
  std::string key;
  std::optional<PrefValue> value;  // nothing: the key is never written
};

// Keys come from outside (button arguments), so SQL text, NUL bytes and case
// must all survive as plain data.
const std::vector<SampleEntry>& sample() {
  // The s suffix on the NUL entries keeps the whole text; as a plain C string, "nul\0key" would
  // end after "nul".
  static const std::vector<SampleEntry> entries = {
      {"totalscore", 400},
      {"lvls", 0},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"audio1", "off"s},
      {"empty", ""s},
      {"LastDailyLevelPlayd", "638000000000000000"s},
      {"Case", 1},
      {"case", "lower"s},
      {"'); DROP TABLE prefs; --", "x'); DELETE FROM prefs; --"s},
      {"nul\0key"s, "nul\0value"s},
      {"", 5},
      {"ünïcødé", "✓"s},
      {"absent", std::nullopt},
      {"CASE", std::nullopt},
  };
  return entries;
}

void fillSample(PrefStore& store) {
  for (const auto& entry : sample()) {
    // Skipped entries stay in the table so that expectSample can check that they read as absent.
    // "CASE" would be found if keys were matched without regard to case.
    if (!entry.value) continue;
    if (const int* number = std::get_if<int>(&*entry.value)) {
      store.setInt(entry.key, *number);
    } else {
      store.setString(entry.key, std::get<std::string>(*entry.value));
    }
  }
}

void expectSample(const PrefStore& store) {
  for (const auto& entry : sample()) {
    SCOPED_TRACE("key \"" + entry.key + "\"");
    // At most one of the two pointers is set, so each key is also read as the type it does not
    // hold: "totalscore" must give 400 as an integer and "" as a string.
    const int* number = entry.value ? std::get_if<int>(&*entry.value) : nullptr;
    const std::string* text = entry.value ? std::get_if<std::string>(&*entry.value) : nullptr;
    // Only hasKey tells a stored default from a missing key: "lvls" holds 0 and "absent" holds
    // nothing, yet getInt gives 0 for both.
    EXPECT_EQ(store.hasKey(entry.key), entry.value.has_value());
    EXPECT_EQ(store.getInt(entry.key), number != nullptr ? *number : 0);
    EXPECT_EQ(store.getString(entry.key), text != nullptr ? *text : "");
  }
}

TEST(PrefStoreMemory, ValuesAndAbsentKeysReadAsTheirTypeDefaults) {
  auto store = PrefStore::openInMemory();
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->file().empty());
  fillSample(*store);
  expectSample(*store);
  store->save();
  expectSample(*store);
}

TEST(PrefStoreMemory, AllListsEveryKeyOnceSortedByKey) {
  auto store = PrefStore::openInMemory();
  store->setInt("b", 2);
  store->setString("a", "one");
  store->setInt("b", 3);
  // The second write to "b" replaces the first, and "a" comes first although it was written later.
  const std::vector<std::pair<std::string, PrefValue>> expected = {{"a", "one"s}, {"b", 3}};
  EXPECT_EQ(store->all(), expected);
}

TEST_F(PrefsTest, ValuesSurviveReopen) {
  {
    // The inner scope closes this store before the next open, which would be refused while the
    // folder is still held.
    auto store = openStore();
    fillSample(*store);
    store->save();
  }
  auto reopened = openStore();
  expectSample(*reopened);
  // 13 of the 15 sample entries carry a value, with "Case", "case" and the empty key each counted
  // as its own row. Adjust this number when the table changes.
  EXPECT_EQ(reopened->all().size(), 13u);
}

TEST_F(PrefsTest, IntegersAndStringsAreStoredAsTheirSqliteTypes) {
  auto store = openStore();
  store->setInt("totalscore", 400);
  store->setString("audio1", "off");
  store->save();
  EXPECT_EQ(rawValue(storeFile(), "totalscore"), "400|integer");
  EXPECT_EQ(rawValue(storeFile(), "audio1"), "off|text");
}

TEST_F(PrefsTest, WritingTheOtherTypeReplacesTheValue) {
  struct Case {
    const char* name;
    bool intFirst;
  };
  // The folder is not cleared between cases, so the second one starts with the integer 7 that the
  // first left under "k".
  for (const Case& c : {Case{"string then int", false}, Case{"int then string", true}}) {
    SCOPED_TRACE(c.name);
    {
      auto store = openStore();
      if (c.intFirst) {
        store->setInt("k", 7);
        store->save();
        // No save follows the second write; closing the store at the end of the scope commits it.
        store->setString("k", "seven");
      } else {
        store->setString("k", "seven");
        store->save();
        store->setInt("k", 7);
      }
    }
    auto store = openStore();
    EXPECT_EQ(store->all().size(), 1u);
    EXPECT_EQ(store->getInt("k"), c.intFirst ? 0 : 7);
    EXPECT_EQ(store->getString("k"), c.intFirst ? "seven" : "");
    EXPECT_EQ(rawValue(storeFile(), "k"), c.intFirst ? "seven|text" : "7|integer");
  }
}

TEST_F(PrefsTest, WritesStayPendingUntilSaveAndTheDestructorFlushes) {
  {
    auto store = openStore();
    store->setInt("saved", 1);
    store->save();
    store->setInt("unsaved", 2);
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_EQ(rawValue(storeFile(), "saved"), "1|integer");
    EXPECT_EQ(rawValue(storeFile(), "unsaved"), std::nullopt);
  }
  // Nothing saved this key explicitly, so the row can only come from the destructor at the end of
  // the scope.
  EXPECT_EQ(rawValue(storeFile(), "unsaved"), "2|integer");
}

TEST_F(PrefsTest, SaveCommitsAllPendingChangesOrNone) {
  auto store = openStore();
  store->setInt("before", 1);
  store->save();
  // A trigger that refuses one row makes the transaction fail half-way through.
  rawExec(storeFile(),
          "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // In key order "a" and "before" come ahead of "poison" and "z" after it, so a commit that kept
  // the rows before or after the refused one would show up below.
  store->setInt("a", 10);
  store->setString("z", "last");
  store->setInt("poison", 3);
  store->setInt("before", 2);
  store->save();
  // The second attempt fails for the same reason and must not add another log line.
  store->save();

  EXPECT_EQ(rawValue(storeFile(), "a"), std::nullopt);
  EXPECT_EQ(rawValue(storeFile(), "z"), std::nullopt);
  // The row committed earlier keeps its old value, because the failed update to 2 was rolled back
  // with the rest.
  EXPECT_EQ(rawValue(storeFile(), "before"), "1|integer");
  EXPECT_EQ(store->getInt("a"), 10) << "the game keeps seeing its writes";
  EXPECT_TRUE(store->hasPendingChanges());
  const auto lines = logLines();
  ASSERT_EQ(lines.size(), 1u) << "a repeated failure logs once";
  EXPECT_NE(lines[0].find("Could not save progress to " + storeFile().string()), std::string::npos)
      << lines[0];

  // With the trigger gone, the writes still held in memory go through without being set again.
  rawExec(storeFile(), "DROP TRIGGER refuse");
  store->save();
  EXPECT_FALSE(store->hasPendingChanges());
  EXPECT_EQ(rawValue(storeFile(), "a"), "10|integer");
  EXPECT_EQ(rawValue(storeFile(), "z"), "last|text");
  EXPECT_EQ(rawValue(storeFile(), "poison"), "3|integer");
  EXPECT_EQ(rawValue(storeFile(), "before"), "2|integer");
}

TEST_F(PrefsTest, TickCommitsOnceTheOldestPendingWriteIsOldEnough) {
  struct Step {
    double seconds;
    const char* write;  // key written before this tick, or null
  };
  struct Case {
    const char* name;
    double autoCommit;  // passed to setAutoCommitSeconds; negative keeps the default
    std::vector<Step> steps;
    std::vector<std::string> committed;  // keys on disk afterwards
  };
  // A tick's time counts for the write made just before it. With the default of one second, 0.0 +
  // 0.5 + 0.4 = 0.9 stays pending and 0.0 + 0.5 + 0.5 = 1.0 commits. A setting of 5.0 acts as 2.0,
  // so 1.5 + 0.5 is enough.
  const std::vector<Case> cases = {
      {"default waits one second", -1, {{0.0, "a"}, {0.5, nullptr}, {0.4, nullptr}}, {}},
      {"default commits at one second", -1, {{0.0, "a"}, {0.5, nullptr}, {0.5, nullptr}}, {"a"}},
      {"age counts from the oldest write", -1, {{0.0, "a"}, {0.6, "b"}, {0.4, nullptr}}, {"a", "b"}},
      {"idle time before a write does not count", -1, {{10.0, nullptr}, {0.5, "a"}}, {}},
      {"longer settings are capped at two seconds", 5.0, {{1.5, "a"}, {0.5, nullptr}}, {"a"}},
      {"capped setting still waits", 5.0, {{0.0, "a"}, {1.5, nullptr}}, {}},
      {"shorter setting", 0.25, {{0.0, "a"}, {0.25, nullptr}}, {"a"}},
      {"negative and zero time are ignored", 0.25, {{-5.0, "a"}, {0.0, nullptr}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's store flushed its keys when it was destroyed, so they must be removed
    // before this case looks at the disk.
    std::filesystem::remove_all(folder());
    auto store = openStore();
    // A negative value cannot simply be passed on, as the setter would clamp it to 0 instead of
    // keeping the default.
    if (c.autoCommit >= 0) store->setAutoCommitSeconds(c.autoCommit);
    for (const Step& step : c.steps) {
      if (step.write != nullptr) store->setInt(step.write, 1);
      store->tick(step.seconds);
    }
    // Read while the store is still open, since its destructor would commit the keys that are
    // expected to be pending.
    for (const char* key : {"a", "b"}) {
      const bool expected = std::find(c.committed.begin(), c.committed.end(), key) != c.committed.end();
      EXPECT_EQ(rawValue(storeFile(), key).has_value(), expected) << "key " << key;
    }
  }
}

TEST(PrefStoreMemory, AutoCommitSettingIsClamped) {
  auto store = PrefStore::openInMemory();
  EXPECT_EQ(store->autoCommitSeconds(), 1.0);
  store->setAutoCommitSeconds(9.0);
  EXPECT_EQ(store->autoCommitSeconds(), 2.0);
  store->setAutoCommitSeconds(-1.0);
  EXPECT_EQ(store->autoCommitSeconds(), 0.0);
}

TEST(PrefStoreMemory, RewritingTheSameValueLeavesNothingPending) {
  auto store = PrefStore::openInMemory();
  store->setInt("k", 1);
  // Clears the first write, so anything pending afterwards must come from the rewrite.
  store->flush();
  store->setInt("k", 1);
  EXPECT_FALSE(store->hasPendingChanges());
  store->setString("k", "1");
  EXPECT_TRUE(store->hasPendingChanges()) << "same digits, other type: a real change";
}

}  // namespace
}  // namespace sky::test
