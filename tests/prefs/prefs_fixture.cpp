// SPDX-License-Identifier: MIT
#include "prefs_fixture.h"

#include <spdlog/sinks/ostream_sink.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace sky::test {

// Gives each test its own temporary folder and captures what is logged through spdlog's default
// logger, which is swapped in SetUp and put back in TearDown. The free functions reach the same
// files without the store: rawValue and rawExec open their own SQLite connections, and the byte
// helpers skip SQLite altogether. Tests use them to prepare a file before opening the store or to
// compare the disk with what the store reports.
void PrefsTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterized tests have slashes in their names, which would otherwise split the folder name
  // into several path levels.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  root_ = std::filesystem::path(::testing::TempDir()) /
          ("skyprefs_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(root_);
  // Only the root is created; folder() below it stays missing, so the store has to create it and a
  // test can put a plain file there.
  std::filesystem::create_directories(root_);

  log_ = std::make_shared<std::ostringstream>();
  previousLogger_ = spdlog::default_logger();
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(*log_);
  auto logger = std::make_shared<spdlog::logger>("prefs-test", sink);
  // Level and message only, without a time, so tests can match text such as "warning Saved
  // progress".
  logger->set_pattern("%l %v");
  spdlog::set_default_logger(logger);
}

void PrefsTest::TearDown() {
  spdlog::set_default_logger(previousLogger_);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::unique_ptr<PrefStore> PrefsTest::openStore() {
  auto result = PrefStore::open(folder());
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void. The
  // test goes on after a failure, so callers may need to check the pointer.
  EXPECT_TRUE(result.ok()) << result.error;
  return std::move(result.store);
}

std::vector<std::string> PrefsTest::logLines() const {
  std::vector<std::string> lines;
  std::istringstream in(log_->str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void PrefsTest::clearLog() { log_->str(""); }

std::optional<std::string> rawValue(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> found;
  // Read-only mode never creates the file, so a missing one yields nothing.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value, typeof(value) FROM prefs WHERE key = ?1", -1, &stmt,
                       nullptr);
    // The explicit length lets keys with NUL bytes match in full.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      // The type needs its own column, since sqlite3_column_text turns an integer into text.
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      found = std::string(value) + "|" + type;
    }
    sqlite3_finalize(stmt);
  }
  // SQLite wants the handle closed even when opening failed.
  sqlite3_close(db);
  return found;
}

void rawExec(const std::filesystem::path& file, const std::string& sql) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "") << " in: " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

unsigned modeOf(const std::filesystem::path& path) {
  // Zeroed first, so a path that cannot be read gives mode 0.
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

}  // namespace sky::test
