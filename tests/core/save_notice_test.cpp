// SPDX-License-Identifier: MIT
// While saved progress cannot be written, the screen says so; once it can, the notice goes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.h"

namespace {

// These tests hold SQLite's write lock on the save database from a second connection and check
// what the player is told. The first searches an in-process engine's GUI draw list for the notice
// before, during and after the lock; the second runs the game binary against a locked store and
// reads its exit code and output. Both open the store once before locking it.
bool noticeShown(sky::Engine& engine) {
  const auto& list = engine.gui().drawList();
  return std::any_of(list.begin(), list.end(), [](const sky::GuiDrawCommand& c) {
    return c.kind == sky::GuiDrawCommand::Label && c.text == sky::kSaveFailingNotice;
  });
}

TEST(SaveNotice, ShownWhileCommitsFailAndGoneOnceTheyWork) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sky-notice-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  skytest::EngineFixture f;
  auto opened = sky::PrefStore::open(dir);
  ASSERT_TRUE(opened.ok()) << opened.error;
  f.prefs = std::move(opened.store);
  f.start();
  f.frames(2);
  EXPECT_FALSE(noticeShown(*f.engine));

  // Another process in a write transaction makes every commit fail for now.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / sky::PrefStore::fileName).c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for its first
  // write. The store's own connection can then still read but not commit.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  f.prefs->setInt("lvls", 9);
  f.seconds(2.5f);
  EXPECT_TRUE(f.prefs->commitFailing());
  EXPECT_TRUE(noticeShown(*f.engine));
  // A failed commit must not lose the value: it still reads as 9 while unwritten.
  EXPECT_EQ(f.prefs->getInt("lvls"), 9);

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The test asks for no save here: the store has to retry by itself within these 2.5 s.
  f.seconds(2.5f);
  EXPECT_FALSE(f.prefs->hasPendingChanges());
  EXPECT_FALSE(noticeShown(*f.engine));
  f.engine.reset();
  f.prefs.reset();
  fs::remove_all(dir);
}

// The game binary: progress that still cannot be saved at quit is reported, with exit code 5.
TEST(SaveNotice, UnsavedProgressAtQuitFailsTheRun) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sky-unsaved-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  { ASSERT_TRUE(sky::PrefStore::open(dir / "data").ok()); }
  // The temporary stream closes the script at the end of this statement, before the binary reads
  // it. The click changes a preference, giving the run something it cannot save.
  std::ofstream(dir / "run.txt") << "wait 3.1\nclick Canvas/Sound/SoundOn\nquit\n";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data" / sky::PrefStore::fileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string cmd = std::string(SKY_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "run.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  std::ifstream in(dir / "out.txt");
  std::stringstream out;
  out << in.rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << out.str();
  EXPECT_EQ(WEXITSTATUS(status), 5) << out.str();
  EXPECT_NE(out.str().find("progress could not be saved"), std::string::npos) << out.str();
  fs::remove_all(dir);
}

}  // namespace
