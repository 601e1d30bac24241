// SPDX-License-Identifier: MIT
#pragma once
// Thin RAII wrappers over the SQLite C API, used only by the preference store.
//
// Nothing here throws: every call reports an SQLite result code, and the
// connection keeps the last error text for the caller's message.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sky {

/// One SQLite connection; closed when destroyed.
class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  SqliteDb(SqliteDb&& other) noexcept;
  SqliteDb& operator=(SqliteDb&& other) noexcept;

  /// Opens (creating if needed) a database file; ":memory:" opens a private in-memory one.
  int open(const std::string& name);
  /// Runs statements that take no parameters and return no rows of interest.
  int exec(const char* sql);
  /// Text of the most recent error on this connection.
  std::string error() const;
  /// Closes the connection early; safe to call twice.
  void close();

  sqlite3* handle() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
};

/// One prepared statement. Parameters are always bound, never spliced into SQL text.
class SqliteStatement {
 public:
  SqliteStatement(const SqliteDb& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Result of preparing; SQLITE_OK when the statement is usable.
  int prepareResult() const { return prepared_; }
  void bind(int index, std::string_view text);
  void bind(int index, std::int64_t value);
  /// Advances; SQLITE_ROW while rows remain, SQLITE_DONE at the end, else an error code.
  int step();
  /// Clears the bindings and rewinds so the statement can run again.
  void reset();

  int columnType(int column) const { return sqlite3_column_type(stmt_, column); }
  std::int64_t columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string columnText(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int prepared_ = SQLITE_OK;
};

/// True for result codes that mean the file's content is damaged or not a database at all.
bool isCorruptionCode(int rc);

}  // namespace sky
