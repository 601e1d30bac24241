// SPDX-License-Identifier: MIT
#include "platform/prefs/pref_store.h"

#include "platform/prefs/browser_storage.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/prefs/data_folder.h"
#include "platform/prefs/quarantine.h"

namespace sky {
namespace {

// Stored verbatim in sqlite_master; opening compares against it to spot a foreign layout.
constexpr const char* schemaSql =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "value NOT NULL CHECK (typeof(value) = 'text' OR (typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647))"
    ") WITHOUT ROWID";

// How long opening and the exit commit wait for a lock held by an outside process such as the
// sqlite3 tool (ms). Commits during play do not wait at all: they retry an interval later, so
// the frame loop never stalls on another process.
constexpr int busyTimeoutMs = 2000;

// The explicit length keeps the zero byte that ends the 16-byte header; without it the view would
// stop after 15 characters.
constexpr std::string_view sqliteMagic{"SQLite format 3\0", 16};

// The difference decides what open() does: damaged moves the file aside and starts empty, while
// failed leaves the file where it is and reports an error.
enum class LoadStatus { ok, damaged, failed };

// loadDatabase hands over db as its last step, so a damaged or failed result carries no open
// connection.
struct Loaded {
  LoadStatus status = LoadStatus::failed;
  std::string reason;  // why it is damaged or failed
  SqliteDb db;
  std::map<std::string, PrefValue> values;
};

Loaded problem(LoadStatus status, std::string reason) {
  Loaded result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

// Sorts by result code so that a passing trouble, such as a lock held elsewhere, does not cause a
// good file to be moved aside.
Loaded sqliteProblem(int rc, const SqliteDb& db, const char* doing) {
  return problem(isCorruptionCode(rc) ? LoadStatus::damaged : LoadStatus::failed,
                 fmt::format("{}: {}", doing, db.error()));
}

// Creates the file owner-only before SQLite sees it; SQLite gives its -wal and
// -shm files the database's mode, so they stay private too.
std::string preparePrivateFile(const std::filesystem::path& file) {
  // Non-blocking and type-checked: a FIFO or device in its place would hang every later read.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return fmt::format("cannot open {}: {}", file.string(), std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fmt::format("{} is not a regular file", file.string());
  }
  // The mode given to open() applies just to a file it creates, so an existing file with wider
  // permissions is tightened here.
  const int rc = ::fchmod(fd, 0600);
  // Kept before close(), which may overwrite errno.
  const int cause = errno;
  ::close(fd);
  if (rc != 0) return fmt::format("cannot make {} private: {}", file.string(), std::strerror(cause));
  return "";
}

// Checked by hand so a foreign file is moved aside before SQLite touches it.
bool looksLikeSqlite(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return true;  // let SQLite report the real error
  std::array<char, 16> header{};
  const ssize_t got = ::read(fd, header.data(), header.size());
  ::close(fd);
  if (got == 0) return true;  // an empty file is a new database
  // A shorter file cannot be a database: with 10 bytes, got is 10 rather than 16 and the answer is
  // false.
  return got == static_cast<ssize_t>(header.size()) &&
         std::string_view(header.data(), header.size()) == sqliteMagic;
}

std::string typeName(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "integer";
    case SQLITE_FLOAT: return "real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "blob";
    default: return "null";
  }
}

// SQLite's integrity report spans lines; the log gets one.
std::string oneLine(std::string text) {
  for (char& c : text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
    // blanked as control characters.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

// Compares in 64 bits before any narrowing, so 2147483648 is rejected instead of wrapping to a
// negative int.
bool fitsInt(std::int64_t value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

Loaded checkIntegrity(SqliteDb& db) {
  // The argument 1 makes SQLite stop at the first problem, since one is enough to condemn the
  // file.
  SqliteStatement check(db, "PRAGMA integrity_check(1)");
  const int rc = check.step();
  if (rc != SQLITE_ROW) return sqliteProblem(rc, db, "integrity check");
  const std::string verdict = check.columnText(0);
  // SQLite reports damage as an ordinary result row, so a successful step alone does not mean the
  // file is intact.
  if (verdict != "ok") return problem(LoadStatus::damaged, "integrity check: " + verdict);
  return problem(LoadStatus::ok, "");
}

// An empty database is new; anything else must hold exactly our table.
Loaded checkSchema(SqliteDb& db, bool& isEmpty) {
  SqliteStatement objects(db, "SELECT type, name, sql FROM sqlite_master");
  int count = 0;
  bool ours = false;
  int rc = SQLITE_OK;
  while ((rc = objects.step()) == SQLITE_ROW) {
    ++count;
    // Holds the answer for the latest row only, which is enough because the test below also
    // requires exactly one object. A WITHOUT ROWID table lists no separate index for its primary
    // key, so our layout gives a count of 1.
    ours = objects.columnText(0) == "table" && objects.columnText(1) == "prefs" &&
           objects.columnText(2) == schemaSql;
  }
  if (rc != SQLITE_DONE) return sqliteProblem(rc, db, "reading the table layout");
  isEmpty = count == 0;
  if (!isEmpty && (count != 1 || !ours)) return problem(LoadStatus::damaged, "unexpected table layout");
  return problem(LoadStatus::ok, "");
}

// One unusable row makes the whole load damaged and drops the values read so far, so the game does
// not start from partial progress.
Loaded readRows(SqliteDb& db) {
  Loaded result = problem(LoadStatus::ok, "");
  SqliteStatement rows(db, "SELECT key, value FROM prefs");
  int rc = SQLITE_OK;
  while ((rc = rows.step()) == SQLITE_ROW) {
    const std::string key = rows.columnText(0);
    const int keyType = rows.columnType(0);
    const int valueType = rows.columnType(1);
    if (keyType != SQLITE_TEXT) {
      return problem(LoadStatus::damaged, fmt::format("a key is stored as {}", typeName(keyType)));
    }
    // Types are tested again despite the table's CHECK, because an outside tool can switch that
    // constraint off while writing.
    if (valueType == SQLITE_TEXT) {
      result.values.emplace(key, rows.columnText(1));
    } else if (valueType == SQLITE_INTEGER && fitsInt(rows.columnInt(1))) {
      result.values.emplace(key, static_cast<int>(rows.columnInt(1)));
    } else {
      return problem(LoadStatus::damaged, fmt::format("key \"{}\" holds an unusable {} value", key,
                                                      typeName(valueType)));
    }
  }
  if (rc != SQLITE_DONE) return sqliteProblem(rc, db, "reading values");
  return result;
}

void setCheckpointOnClose(SqliteDb& db, bool enabled) {
  // The SQLite option is phrased negatively, hence the swapped 0 and 1.
  sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, enabled ? 0 : 1, nullptr);
}

// Everything that could reveal damage runs before anything writes, so a file
// that gets moved aside keeps the bytes it had.
Loaded loadDatabase(const std::string& name) {
  SqliteDb db;
  int rc = db.open(name);
  if (rc != SQLITE_OK) return sqliteProblem(rc, db, "opening");
  // Closing the last connection normally copies the WAL into the main file. That would alter a
  // file about to be moved aside, so it stays off until the checks have passed.
  setCheckpointOnClose(db, false);
  sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
  Loaded verdict = checkIntegrity(db);
  if (verdict.status != LoadStatus::ok) return verdict;
  bool isEmpty = false;
  verdict = checkSchema(db, isEmpty);
  if (verdict.status != LoadStatus::ok) return verdict;
  // An empty database has no prefs table yet, so querying it would fail.
  Loaded result = isEmpty ? problem(LoadStatus::ok, "") : readRows(db);
  if (result.status != LoadStatus::ok) return result;

  // WAL + FULL: a commit is on disk when COMMIT returns, so a kill right after save() loses nothing.
  if ((rc = db.exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return sqliteProblem(rc, db, "opening");
  if ((rc = db.exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return sqliteProblem(rc, db, "opening");
  if (isEmpty && (rc = db.exec(schemaSql)) != SQLITE_OK) {
    return sqliteProblem(rc, db, "creating the prefs table");
  }
  setCheckpointOnClose(db, true);
  // From here on a locked database is reported at once; finish() raises the timeout again for its
  // own commit.
  sqlite3_busy_timeout(db.handle(), 0);
  result.db = std::move(db);
  return result;
}

// A missing file passes through all three steps: it is created with zero bytes, accepted as a new
// database, then given its table because the schema count is 0.
Loaded loadFile(const std::filesystem::path& file) {
  if (std::string error = preparePrivateFile(file); !error.empty()) {
    return problem(LoadStatus::failed, error);
  }
  if (!looksLikeSqlite(file)) return problem(LoadStatus::damaged, "not an SQLite database");
  return loadDatabase(file.string());
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::openInMemory() {
  Loaded loaded = loadDatabase(":memory:");
  if (loaded.status != LoadStatus::ok) {
    // Only memory exhaustion gets here; a store that cannot persist still serves the game.
    spdlog::error("In-memory preference store failed: {}", loaded.reason);
  }
  // Unlike open(), this takes no lock, leaves the path empty and does not register a browser flush
  // target.
  return std::unique_ptr<PrefStore>(
      new PrefStore(FolderLock(), std::move(loaded.db), {}, std::move(loaded.values)));
}

PrefStore::OpenResult PrefStore::open(const std::filesystem::path& folder) {
  if (std::string error = ensurePrivateFolder(folder); !error.empty()) {
    return {nullptr, fmt::format("cannot open saved progress: {}", error)};
  }
  std::string lockError;
  // Taken before the database file is touched, because loading may create that file and the damage
  // path renames it, which must not happen under another running copy.
  FolderLock lock = FolderLock::tryAcquire(folder, lockFileName, lockError);
  if (!lock.held()) return {nullptr, lockError};

  const std::filesystem::path file = folder / fileName;
  Loaded loaded = loadFile(file);
  if (loaded.status == LoadStatus::damaged) {
    // No connection may stay open across the rename, or SQLite could go on using the moved file.
    loaded.db.close();
    const QuarantineResult moved = moveAside(file, std::time(nullptr));
    if (!moved.error.empty()) {
      return {nullptr, fmt::format("saved progress {} is damaged ({}) and {}", file.string(),
                                   oneLine(loaded.reason), moved.error)};
    }
    spdlog::warn("Saved progress {} was damaged ({}); moved it to {} and started an empty store",
                 file.string(), oneLine(loaded.reason), moved.movedTo.string());
    // The path is free now, so this creates a fresh database. It is tried once: a second damaged
    // result falls into the error below instead of looping.
    loaded = loadFile(file);
  }
  if (loaded.status != LoadStatus::ok) {
    return {nullptr,
            fmt::format("cannot open saved progress {}: {}", file.string(), oneLine(loaded.reason))};
  }
  std::unique_ptr<PrefStore> store(new PrefStore(std::move(lock), std::move(loaded.db), file,
                                                 std::move(loaded.values)));
  // Registers a raw pointer. The store is neither copied nor moved, so the address holds until the
  // destructor clears it.
  setBrowserFlushTarget(store.get());
  return {std::move(store), ""};
}

PrefStore::PrefStore(FolderLock lock, SqliteDb db, std::filesystem::path file,
                     std::map<std::string, PrefValue> values)
    : lock_(std::move(lock)), db_(std::move(db)), file_(std::move(file)), values_(std::move(values)) {}

PrefStore::~PrefStore() {
  // Runs while db_ and lock_ are still alive, since members are destroyed after this body.
  finish();
  clearBrowserFlushTarget(this);
}

bool PrefStore::finish() {
  // Nothing pending counts as success even without a database; pending changes without one count
  // as failure.
  if (pending_.empty() || !db_) return pending_.empty();
  sqlite3_busy_timeout(db_.handle(), busyTimeoutMs);
  const bool ok = commitPending();
  // Restored because the store can still be used after finish(), and later commits must not stall
  // a frame.
  sqlite3_busy_timeout(db_.handle(), 0);
  return ok;
}

int PrefStore::addInt(const std::string& key, int delta) {
  // Added in 64 bits so the sum cannot overflow before clamping: 2147483000 + 1000 gives
  // 2147484000, stored as 2147483647. A key holding a string counts as 0 and becomes an integer.
  const std::int64_t sum = static_cast<std::int64_t>(getInt(key)) + delta;
  const int value = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
  setInt(key, value);
  return value;
}

int PrefStore::getInt(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  // get_if yields null for the other type, so a mismatch reads as 0 instead of throwing.
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : 0;
}

void PrefStore::setInt(const std::string& key, int value) { set(key, value); }

std::string PrefStore::getString(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return "";
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : "";
}

void PrefStore::setString(const std::string& key, const std::string& value) { set(key, value); }

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefStore::save() { commitPending(); }

void PrefStore::flush() { commitPending(); }

void PrefStore::tick(double realSeconds) {
  // Written as a negated comparison so NaN is rejected too; once added, it would make the age NaN
  // and the threshold would never be reached.
  if (pending_.empty() || !(realSeconds > 0.0)) return;
  pendingAge_ += realSeconds;
  // With the default of 1.0 s and ticks of 0.4 s, the age goes 0.4, 0.8, 1.2 and the third tick
  // commits.
  if (pendingAge_ >= autoCommitSeconds_) commitPending();
}

void PrefStore::setAutoCommitSeconds(double seconds) {
  autoCommitSeconds_ =
      std::isnan(seconds) ? defaultAutoCommitSeconds : std::clamp(seconds, 0.0, maxAutoCommitSeconds);
}

std::vector<std::pair<std::string, PrefValue>> PrefStore::all() const {
  return {values_.begin(), values_.end()};
}

void PrefStore::set(const std::string& key, PrefValue value) {
  const auto it = values_.find(key);
  // Equality includes the type, so the integer 1 and the string "1" differ. The comparison is with
  // the current value, pending or not.
  if (it != values_.end() && it->second == value) return;  // nothing new to write
  // The clock starts with the first write of a batch and later writes leave it alone, so a steady
  // stream of changes cannot postpone the commit.
  if (pending_.empty()) pendingAge_ = 0.0;
  values_[key] = value;
  // Holds one entry per key, so setting a key to 5 and then 7 before a commit writes just 7.
  pending_[key] = std::move(value);
}

bool PrefStore::commitPending() {
  if (pending_.empty() || !db_) return pending_.empty();
  // IMMEDIATE takes the write lock up front, so a busy database fails here, before any row is
  // written.
  bool ok = db_.exec("BEGIN IMMEDIATE") == SQLITE_OK;
  std::string failure = ok ? "" : db_.error();
  if (ok) {
    // OR REPLACE lets one statement serve both new and existing keys.
    SqliteStatement upsert(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    for (const auto& [key, value] : pending_) {
      upsert.bind(1, key);
      if (const int* number = std::get_if<int>(&value)) {
        upsert.bind(2, static_cast<std::int64_t>(*number));
      } else {
        upsert.bind(2, std::get<std::string>(value));
      }
      ok = upsert.step() == SQLITE_DONE;
      // The statement must be reset before it can be bound for the next pair, and also before a
      // rollback after a failed step.
      upsert.reset();
      if (!ok) break;
    }
    if (ok) ok = db_.exec("COMMIT") == SQLITE_OK;
    if (!ok) {
      // Read before ROLLBACK, whose own outcome would replace the message.
      failure = db_.error();
      db_.exec("ROLLBACK");
    }
  }
  pendingAge_ = 0.0;  // after a failure, retry one interval later rather than every frame
  if (!ok) {
    // Logs the first failure of a run; repeats stay silent until a commit succeeds and clears the
    // flag.
    if (!commitFailing_) {
      spdlog::error("Could not save progress to {}: {}; keeping {} changes in memory to retry",
                    file_.string(), failure, pending_.size());
    }
    commitFailing_ = true;
    return false;
  }
  if (commitFailing_) spdlog::info("Saving progress to {} works again", file_.string());
  commitFailing_ = false;
  // Reached only after COMMIT succeeded. A failed batch stays whole in pending_ and is written
  // again next time.
  pending_.clear();
  // Comes after the commit so that the page copies a file that already holds the new values.
  persistToBrowserStorage();
  return true;
}

}  // namespace sky
