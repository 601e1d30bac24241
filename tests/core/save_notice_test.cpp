// While saved progress cannot be written, the screen says so; once it can, the notice goes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "fixture.h"

namespace {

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
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  f.prefs->setInt("lvls", 9);
  f.seconds(2.5f);
  EXPECT_TRUE(f.prefs->commitFailing());
  EXPECT_TRUE(noticeShown(*f.engine));
  EXPECT_EQ(f.prefs->getInt("lvls"), 9);

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  f.seconds(2.5f);
  EXPECT_FALSE(f.prefs->hasPendingChanges());
  EXPECT_FALSE(noticeShown(*f.engine));
  f.engine.reset();
  f.prefs.reset();
  fs::remove_all(dir);
}

}  // namespace
