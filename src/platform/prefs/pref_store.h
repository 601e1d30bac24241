// SPDX-License-Identifier: MIT
#pragma once
// The preference store: the game's saved progress, a persistent map from
// case-sensitive string keys to 32-bit integers or strings.
//
// Reads are served from memory. Writes stay pending until save(), flush() or
// the auto-commit in tick() writes them all to disk in one SQLite transaction,
// so a crash leaves either the state before a commit or the state after it.
//
// On disk: <folder>/prefs.sqlite3, mode 0600, in WAL mode with
// synchronous=FULL, holding one table:
//
//   CREATE TABLE prefs(
//     key TEXT PRIMARY KEY NOT NULL,
//     value NOT NULL CHECK (typeof(value) = 'text' OR (typeof(value) = 'integer'
//       AND value BETWEEN -2147483648 AND 2147483647))
//   ) WITHOUT ROWID
//
// Integers are stored as SQLite INTEGER and strings as TEXT, so
//   sqlite3 prefs.sqlite3 'select key, value, typeof(value) from prefs'
// lists the progress. <folder>/prefs.lock is flock()ed for the store's lifetime.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs/folder_lock.h"
#include "platform/prefs/sqlite_db.h"

namespace sky {

/// One stored value: a 32-bit signed integer or a string.
using PrefValue = std::variant<int, std::string>;

/// Persistent key-value store for saved progress.
class PrefStore {
 public:
  /// Outcome of opening a store on disk.
  struct OpenResult {
    std::unique_ptr<PrefStore> store;  ///< the open store; null when opening failed
    std::string error;                 ///< what went wrong, naming the folder or file; empty on success
    /// True when `store` is usable.
    bool ok() const { return store != nullptr; }
  };

  static constexpr const char* fileName = "prefs.sqlite3";  ///< database file inside the folder
  static constexpr const char* lockFileName = "prefs.lock";  ///< lock file inside the folder
  static constexpr double defaultAutoCommitSeconds = 1.0;    ///< pending-write age that triggers a commit (s)
  static constexpr double maxAutoCommitSeconds = 2.0;        ///< upper bound of that age (s)

  /// A store that lives in memory only; nothing survives it. For tests and tools.
  static std::unique_ptr<PrefStore> openInMemory();
  /// Opens or creates the store in `folder` (created with mode 0700 when missing).
  /// A damaged file is moved aside and replaced by an empty store; another running
  /// copy of the game holding the folder is an error.
  static OpenResult open(const std::filesystem::path& folder);

  /// Commits pending writes, like finish().
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// The integer under `key`; 0 when absent or when the key holds a string.
  int getInt(const std::string& key) const;
  /// Stores an integer, replacing whatever value `key` had.
  void setInt(const std::string& key, int value);
  /// Adds `delta` to the integer under `key` (0 when absent), saturating at the 32-bit limits
  /// rather than wrapping, and returns the stored result. Balances go through this.
  int addInt(const std::string& key, int delta);
  /// The string under `key`; "" when absent or when the key holds an integer.
  std::string getString(const std::string& key) const;
  /// Stores a string, replacing whatever value `key` had.
  void setString(const std::string& key, const std::string& value);
  /// True when `key` holds a value of either type, committed or pending.
  bool hasKey(const std::string& key) const;

  /// Writes every pending change to disk in one transaction.
  void save();
  /// Same as save(); the engine calls it on every scene load and on quit.
  void flush();
  /// The last commit at exit: like flush(), but waits up to 2 s for a lock another process
  /// holds. False when some change could not be written (it is lost with the process).
  bool finish();
  /// True while the last commit failed (full disk, lock held elsewhere); its changes stay in
  /// memory and are retried every autoCommitSeconds().
  bool commitFailing() const { return commitFailing_; }
  /// Advances the auto-commit clock by unscaled real time (s); commits once the
  /// oldest pending write is at least autoCommitSeconds() old.
  void tick(double realSeconds);

  /// Age of the oldest pending write that triggers a commit (s).
  double autoCommitSeconds() const { return autoCommitSeconds_; }
  /// Sets that age (s), clamped to 0..maxAutoCommitSeconds.
  void setAutoCommitSeconds(double seconds);
  /// True while some write has not reached the disk.
  bool hasPendingChanges() const { return !pending_.empty(); }

  /// Every key with its value, sorted by key (for dump-prefs).
  std::vector<std::pair<std::string, PrefValue>> all() const;
  /// Path of the database file; empty for an in-memory store.
  std::filesystem::path file() const { return file_; }

 private:
  PrefStore(FolderLock lock, SqliteDb db, std::filesystem::path file,
            std::map<std::string, PrefValue> values);
  void set(const std::string& key, PrefValue value);
  bool commitPending();

  FolderLock lock_;  // declared before db_ so it is released only after the database is closed
  SqliteDb db_;
  std::filesystem::path file_;
  std::map<std::string, PrefValue> values_;   // committed and pending, as the game sees them
  std::map<std::string, PrefValue> pending_;  // written since the last commit
  double pendingAge_ = 0.0;                   // real time since the oldest pending write (s)
  double autoCommitSeconds_ = defaultAutoCommitSeconds;
  bool commitFailing_ = false;                // so a full disk logs once, not every frame
};

}  // namespace sky
