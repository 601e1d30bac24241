// SPDX-License-Identifier: MIT
#pragma once
// Shared helpers for the preference store tests: a private temporary folder,
// a raw SQLite view of the file, and a capture of log lines.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/prefs/pref_store.h"

namespace sky::test {

/// A fresh folder per test, removed afterwards, with the log captured.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Opens the store in folder(); fails the test when that fails.
  std::unique_ptr<PrefStore> openStore();
  /// Log lines written since SetUp (or since the last clearLog()).
  std::vector<std::string> logLines() const;
  void clearLog();

  std::filesystem::path folder() const { return root_ / "data"; }
  std::filesystem::path storeFile() const { return folder() / PrefStore::fileName; }

 private:
  std::filesystem::path root_;
  std::shared_ptr<std::ostringstream> log_;
  std::shared_ptr<spdlog::logger> previousLogger_;
};

/// "<value>|<typeof>" for a key as another process would read it from disk, or nothing.
std::optional<std::string> rawValue(const std::filesystem::path& file, const std::string& key);
/// Runs SQL on the file through a connection of its own; fails the test on error.
void rawExec(const std::filesystem::path& file, const std::string& sql);
/// Whole content of a file.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
/// Permission bits of a path (e.g. 0600).
unsigned modeOf(const std::filesystem::path& path);

}  // namespace sky::test
