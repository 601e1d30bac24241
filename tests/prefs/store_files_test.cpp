// SPDX-License-Identifier: MIT
// The store's files on disk: damaged files, locking, permissions and folders.
#include <algorithm>
#include <functional>

#include "platform/prefs/data_folder.h"
#include "platform/prefs/quarantine.h"
#include "prefs_fixture.h"

namespace sky::test {
namespace {

// Exercises the store's files on disk: moving damaged databases aside, locking the folder,
// owner-only permissions and choosing the data folder. The damage tests build a bad file with the
// raw helpers, open the store on it, then compare the moved copy, the log line and the fresh store
// with what was there before. The folder admits one open store at a time, so tests close one store
// before they expect another to open. The quarantine and data folder functions are also tested
// directly, with fixed times and paths.
const std::string ourSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = "
    "'text' OR (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) "
    "WITHOUT ROWID";

std::vector<std::filesystem::path> corruptCopies(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  // Directory order is unspecified. After sorting, a copy comes before its own "-journal" and
  // "-wal" companions, because its name is a prefix of theirs.
  std::sort(found.begin(), found.end());
  return found;
}

// A database with our layout and enough rows to span many pages.
void writeRealStore(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  // The page size only takes effect if it is set before the first table is created. 200 rows of
  // over 100 bytes each then fill about twenty or more pages of 1024 bytes.
  std::string sql = "PRAGMA page_size=1024; " + ourSchema + ";";
  for (int i = 0; i < 200; ++i) {
    sql += "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', '" + std::string(100, 'v') +
           "');";
  }
  rawExec(file, sql);
}

struct DamagedCase {
  const char* name;
  std::function<void(const std::filesystem::path& file)> make;
  const char* reason;  // expected in the log line
};

TEST_F(PrefsTest, DamagedStoreIsMovedAsideWithItsBytesAndAFreshStoreStarts) {
  // Each case is stopped by a different kind of check, and its reason must appear in the log. In
  // "header then garbage", the explicit length of 16 keeps the NUL that ends the SQLite header,
  // and 4080 filler bytes bring the file to 4096.
  const std::vector<DamagedCase> cases = {
      {"text file", [](const auto& f) { writeBytes(f, "this is not a database at all\n"); },
       "not an SQLite database"},
      {"truncated header", [](const auto& f) { writeBytes(f, "SQLite"); }, "not an SQLite database"},
      {"header then garbage",
       [](const auto& f) { writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\xee')); },
       "file is not a database"},
      {"foreign database", [](const auto& f) { rawExec(f, "CREATE TABLE scores(name, points)"); },
       "unexpected table layout"},
      {"prefs table of another shape",
       [](const auto& f) { rawExec(f, "CREATE TABLE prefs(key TEXT, value INTEGER)"); },
       "unexpected table layout"},
      {"extra table beside ours",
       [](const auto& f) { rawExec(f, ourSchema + "; CREATE TABLE extra(x)"); },
       "unexpected table layout"},
      {"real value",
       [](const auto& f) {
         // The table has the same CHECK as a real store, so enforcement is switched off for this
         // connection to get the bad row in. The layout is then correct and only the value is
         // wrong.
         rawExec(f, "PRAGMA ignore_check_constraints=ON; " + ourSchema +
                        "; INSERT INTO prefs VALUES('speed', 1.5)");
       },
       "CHECK constraint failed"},
      {"integer out of 32-bit range",
       [](const auto& f) {
         // 4294967296 is 2^32, well above the limit of 2147483647; cut down to 32 bits it would
         // silently become 0.
         rawExec(f, "PRAGMA ignore_check_constraints=ON; " + ourSchema +
                        "; INSERT INTO prefs VALUES('big', 4294967296)");
       },
       "CHECK constraint failed"},
      {"damaged page",
       [](const auto& f) {
         writeRealStore(f);
         std::string bytes = readBytes(f);
         // Overwrites bytes 1024 to 2047, the whole second page. The first page, with the header
         // and the schema, stays intact, so the damage is only found by the integrity check.
         std::fill(bytes.begin() + 1024, bytes.begin() + 2048, '\xa5');
         writeBytes(f, bytes);
       },
       "integrity check: "},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the copies left by the previous case, as exactly one is expected below.
    std::filesystem::remove_all(folder());
    c.make(storeFile());
    // Taken before the store opens the file, to prove that the copy is the damaged file byte for
    // byte.
    const std::string original = readBytes(storeFile());
    clearLog();

    auto store = openStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->all().empty());
    const auto copies = corruptCopies(folder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readBytes(copies[0]), original);

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("warning Saved progress " + storeFile().string() + " was damaged"),
              std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved it to " + copies[0].string()), std::string::npos) << lines[0];

    store->setInt("fresh", 1);
    // Commits the pending write and releases the folder, so that the next line can open it again.
    store.reset();
    EXPECT_EQ(openStore()->getInt("fresh"), 1) << "the fresh store persists";
    // Still one copy: the reopened fresh store was not itself taken for damaged.
    EXPECT_EQ(corruptCopies(folder()).size(), 1u);
  }
}

TEST_F(PrefsTest, CompanionFilesMoveWithTheDamagedStore) {
  writeBytes(storeFile(), "garbage");
  writeBytes(folder() / "prefs.sqlite3-wal", "old wal bytes");
  writeBytes(folder() / "prefs.sqlite3-journal", "old journal bytes");
  auto store = openStore();
  ASSERT_TRUE(store);
  const auto copies = corruptCopies(folder());
  // The database and its two companions. Left in place, the old journal and WAL would sit beside
  // the fresh database under the names SQLite looks for.
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(readBytes(copies[0]), "garbage");
  // Companions take the copy's new name plus their old suffix, so the three files still belong
  // together.
  EXPECT_EQ(readBytes(copies[0].string() + "-journal"), "old journal bytes");
  EXPECT_EQ(readBytes(copies[0].string() + "-wal"), "old wal bytes");
}

TEST(Quarantine, NeverOverwritesAnEarlierCopy) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "skyprefs_quarantine";
  std::filesystem::remove_all(dir);
  const auto file = dir / "prefs.sqlite3";
  // The same moment is used for all three moves, which forces their names to collide.
  const std::time_t moment = 1700000000;  // 2023-11-14 22:13:20 UTC
  std::vector<std::filesystem::path> moved;
  for (const char* bytes : {"first", "second", "third"}) {
    // Each move takes the file away, so it is written anew for the next round.
    writeBytes(file, bytes);
    const QuarantineResult result = moveAside(file, moment);
    ASSERT_TRUE(result.error.empty()) << result.error;
    moved.push_back(result.movedTo);
  }
  const std::string stem = file.string() + ".corrupt-20231114T221320Z";
  EXPECT_EQ(moved[0], stem);
  EXPECT_EQ(moved[1], stem + "-2");
  EXPECT_EQ(moved[2], stem + "-3");
  EXPECT_EQ(readBytes(moved[0]), "first");
  EXPECT_EQ(readBytes(moved[2]), "third");
  EXPECT_FALSE(std::filesystem::exists(file));
  std::filesystem::remove_all(dir);
}

TEST_F(PrefsTest, SecondOpenerIsRefusedWhileTheFirstHoldsTheFolder) {
  auto first = openStore();
  first->setInt("coins", 40);
  first->save();

  // Calls open directly, because openStore would fail the test on the refusal expected here.
  auto second = PrefStore::open(folder());
  EXPECT_FALSE(second.ok());
  EXPECT_EQ(second.error, "another copy of Skyramp is using " + folder().string());

  // Left unsaved on purpose: closing the first store must both commit 41 and let the third opener
  // in.
  first->setInt("coins", 41);
  first.reset();
  auto third = PrefStore::open(folder());
  ASSERT_TRUE(third.ok()) << third.error;
  EXPECT_EQ(third.store->getInt("coins"), 41);
  // A folder in use must not be mistaken for a damaged store and moved aside.
  EXPECT_TRUE(corruptCopies(folder()).empty());
}

TEST_F(PrefsTest, FoldersAndFilesAreOwnerOnly) {
  // Several missing levels, to check that the parent folders created on the way are owner-only
  // too.
  const auto nested = folder() / "deeper" / "skyramp";
  auto result = PrefStore::open(nested);
  ASSERT_TRUE(result.ok()) << result.error;
  result.store->setInt("k", 1);
  result.store->save();
  EXPECT_EQ(result.store->file(), nested / "prefs.sqlite3");
  EXPECT_EQ(modeOf(folder() / "deeper"), 0700u);
  EXPECT_EQ(modeOf(nested), 0700u);
  EXPECT_EQ(modeOf(nested / "prefs.sqlite3"), 0600u);
  EXPECT_EQ(modeOf(nested / "prefs.lock"), 0600u);
  // Checked while the store is open, since SQLite normally deletes the WAL file when the last
  // connection closes.
  EXPECT_EQ(modeOf(nested / "prefs.sqlite3-wal"), 0600u);
}

TEST_F(PrefsTest, ExistingLooseFileIsMadeOwnerOnly) {
  { auto store = openStore(); }
  // Loosens the mode while no store is open, so the next open has to tighten an existing file and
  // not just create one properly.
  std::filesystem::permissions(storeFile(), std::filesystem::perms(0644));
  auto store = openStore();
  EXPECT_EQ(modeOf(storeFile()), 0600u);
}

TEST_F(PrefsTest, FolderThatIsAFileIsAnError) {
  writeBytes(folder(), "not a folder");
  auto result = PrefStore::open(folder() / "skyramp");
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find(folder().string() + " exists but is not a folder"), std::string::npos)
      << result.error;
  // The file in the way must be left as it was, neither replaced nor moved.
  EXPECT_EQ(readBytes(folder()), "not a folder");
}

TEST(DataFolder, FollowsXdgDataHomeOrFallsBackToHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Only an absolute XDG path is used; unset, empty and relative values all fall back to the home
  // folder.
  const Case cases[] = {
      {"/data/xdg", "/home/ann", "/data/xdg/skyramp"},
      {nullptr, "/home/ann", "/home/ann/.local/share/skyramp"},
      {"", "/home/ann", "/home/ann/.local/share/skyramp"},
      {"relative/dir", "/home/ann", "/home/ann/.local/share/skyramp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dataFolderFrom(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(DataFolder, DefaultReadsTheEnvironment) {
  const char* oldHome = std::getenv("HOME");
  // Copied because the setenv call on HOME below may invalidate the pointer from getenv.
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-for-test", 1);
  EXPECT_EQ(defaultDataFolder(), "/tmp/xdg-for-test/skyramp");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/tmp/home-for-test", 1);
  EXPECT_EQ(defaultDataFolder(), "/tmp/home-for-test/.local/share/skyramp");
  if (oldHome != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(Quarantine, StampIsCompactUtc) {
  EXPECT_EQ(utcStamp(0), "19700101T000000Z");
  // 951782400 is 11016 days after the epoch, which lands on the leap day of 2000.
  EXPECT_EQ(utcStamp(951782400), "20000229T000000Z");
}

}  // namespace
}  // namespace sky::test
