// SPDX-License-Identifier: MIT
// Saved progress under faults: a full disk, another process holding the database lock, a
// store path that is not a regular file, and balances near the 32-bit limit.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "prefs_fixture.h"

namespace sky::test {
namespace {

// A VFS over the default one whose writes fail with "disk full" while `full` is set: the
// store's own file layer sees exactly what a full filesystem gives it.
struct FullDiskVfs {
  static inline std::atomic<bool> full{false};
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods forwarding{};

  struct File {
    sqlite3_file base;
    sqlite3_file* inner;  // the real file, allocated right after this struct
  };

  static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    if (full) return SQLITE_FULL;
    return inner(f)->pMethods->xWrite(inner(f), data, n, at);
  }
  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* mine = reinterpret_cast<File*>(f);
    mine->inner = reinterpret_cast<sqlite3_file*>(mine + 1);
    const int rc = real->xOpen(real, name, mine->inner, flags, outFlags);
    f->pMethods = rc == SQLITE_OK && mine->inner->pMethods ? &forwarding : nullptr;
    return rc;
  }
  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  static void install() {
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "sky-full-disk";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = open;
    forwarding.iVersion = 3;
    forwarding.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
    forwarding.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 at) {
      return inner(f)->pMethods->xRead(inner(f), d, n, at);
    };
    forwarding.xWrite = write;
    forwarding.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return full ? SQLITE_FULL : inner(f)->pMethods->xTruncate(inner(f), size);
    };
    forwarding.xSync = [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); };
    forwarding.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return inner(f)->pMethods->xFileSize(inner(f), size);
    };
    forwarding.xLock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); };
    forwarding.xUnlock = [](sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); };
    forwarding.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
    };
    forwarding.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    };
    forwarding.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    forwarding.xDeviceCharacteristics = [](sqlite3_file* f) {
      return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    };
    forwarding.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
      return inner(f)->pMethods->xShmMap(inner(f), pg, sz, extend, p);
    };
    forwarding.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
    };
    forwarding.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
    forwarding.xShmUnmap = [](sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); };
    forwarding.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
      return inner(f)->pMethods->xFetch(inner(f), at, n, p);
    };
    forwarding.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return inner(f)->pMethods->xUnfetch(inner(f), at, p);
    };
    sqlite3_vfs_register(&vfs, 1);  // the default, so the store opens through it
  }
  static void uninstall() {
    if (!real) return;
    sqlite3_vfs_unregister(&vfs);
    real = nullptr;
  }
};

TEST_F(PrefsTest, AFullDiskKeepsProgressInMemoryRetriesAndReportsIt) {
  FullDiskVfs::install();
  {
    auto store = openStore();
    store->setInt("lvls", 4);
    store->save();
    FullDiskVfs::full = true;
    store->setInt("lvls", 5);
    store->setString("bike", "red");
    store->tick(PrefStore::maxAutoCommitSeconds);
    EXPECT_TRUE(store->commitFailing());
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_EQ(store->getInt("lvls"), 5);  // the session still sees its progress
    EXPECT_FALSE(store->finish());        // what exit reports as a failure
    FullDiskVfs::full = false;
    store->tick(PrefStore::maxAutoCommitSeconds);  // the retry, once space is back
    EXPECT_FALSE(store->commitFailing());
    EXPECT_FALSE(store->hasPendingChanges());
  }
  FullDiskVfs::uninstall();
  EXPECT_EQ(rawValue(storeFile(), "lvls"), "5|integer");
  EXPECT_EQ(rawValue(storeFile(), "bike"), "red|text");
}

// Another process in a write transaction: a commit in the frame loop gives up at once and
// retries later, instead of waiting for the lock. The holder lets go after a while; a
// commit that waited would then succeed inside tick().
TEST_F(PrefsTest, ALockHeldElsewhereNeverMakesTheFrameLoopWait) {
  auto store = openStore();
  store->setInt("lvls", 1);
  store->save();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread holder([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  store->setInt("lvls", 2);
  store->tick(PrefStore::maxAutoCommitSeconds);
  EXPECT_TRUE(store->hasPendingChanges()) << "the commit waited for the other process's lock";
  EXPECT_TRUE(store->commitFailing());
  holder.join();
  sqlite3_close(other);
  store->tick(PrefStore::maxAutoCommitSeconds);
  EXPECT_FALSE(store->hasPendingChanges());
  EXPECT_EQ(rawValue(storeFile(), "lvls"), "2|integer");
}

TEST_F(PrefsTest, AStorePathThatIsNotARegularFileIsRefused) {
  for (const char* name : {PrefStore::fileName, PrefStore::lockFileName}) {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    ASSERT_EQ(::mkfifo((folder() / name).c_str(), 0600), 0);
    auto opened = PrefStore::open(folder());  // used to block for ever on the FIFO
    EXPECT_FALSE(opened.ok()) << name;
    EXPECT_NE(opened.error.find("is not a regular file"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(name), std::string::npos) << opened.error;
  }
}

TEST(PrefStoreMemory, AddIntSaturatesAtThe32BitLimits) {
  auto store = PrefStore::openInMemory();
  const struct {
    int start, delta, expected;
  } cases[] = {
      {INT_MAX - 100, 500, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 5, -10, INT_MIN},
      {100, -30, 70},                {0, INT_MIN, INT_MIN},       {-1, INT_MIN, INT_MIN},
  };
  for (const auto& c : cases) {
    store->setInt("totalscore", c.start);
    EXPECT_EQ(store->addInt("totalscore", c.delta), c.expected) << c.start << " + " << c.delta;
    EXPECT_EQ(store->getInt("totalscore"), c.expected);
  }
  EXPECT_EQ(store->addInt("fresh", 7), 7);
}

}  // namespace
}  // namespace sky::test
