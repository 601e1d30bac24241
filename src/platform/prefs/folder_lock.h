// SPDX-License-Identifier: MIT
#pragma once
// An exclusive, non-blocking lock that marks a data folder as in use.
//
// flock() on a file of its own rather than SQLite's locks: SQLite would let a
// second copy of the game open the store and wait on each write, while we want
// the second copy refused up front. The kernel drops the lock when the process
// dies, so a crash never leaves the folder locked.
#include <filesystem>
#include <string>

namespace sky {

/// Holds the lock on one lock file until destroyed.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;

  /// Locks `folder`/`fileName` without waiting; on failure the result is not held and `error` says why.
  static FolderLock tryAcquire(const std::filesystem::path& folder, const char* fileName,
                               std::string& error);

  /// True while this object owns the lock.
  bool held() const { return fd_ >= 0; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  void release();

  int fd_ = -1;
};

}  // namespace sky
