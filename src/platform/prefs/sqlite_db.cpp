// SPDX-License-Identifier: MIT
#include "platform/prefs/sqlite_db.h"

#include <utility>

namespace sky {

// Ties SQLite handles to object lifetimes and hands result codes back unchanged. A connection is
// opened first, a statement is prepared on its handle, then values are bound, rows stepped and
// columns read; a reset readies the statement for another round. A null db_ means no connection is
// held, which closing, moving and error reporting all check.
SqliteDb::~SqliteDb() { close(); }

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

int SqliteDb::open(const std::string& name) {
  close();
  // NOFOLLOW: the store never follows a symlink planted in its folder.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                    SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  // A failed open usually still yields a handle, kept so error() can read its message; it is null
  // only when SQLite could not allocate one.
  if (db_ != nullptr) sqlite3_extended_result_codes(db_, 0);
  return rc;
}

int SqliteDb::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

std::string SqliteDb::error() const {
  return db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory opening the database";
}

void SqliteDb::close() {
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql) {
  prepared_ = sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::bind(int index, std::string_view text) {
  sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
}

int SqliteStatement::step() {
  // A failed prepare leaves no statement to step, so its code surfaces here for callers that
  // skipped prepareResult().
  if (prepared_ != SQLITE_OK) return prepared_;
  return sqlite3_step(stmt_);
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string SqliteStatement::columnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

bool isCorruptionCode(int rc) {
  // Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace sky
