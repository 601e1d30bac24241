// SPDX-License-Identifier: MIT
#include "platform/prefs/folder_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sky {

FolderLock::~FolderLock() { release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock FolderLock::tryAcquire(const std::filesystem::path& folder, const char* fileName,
                                  std::string& error) {
  const std::filesystem::path file = folder / fileName;
  // CLOEXEC so that programs we start (the URL opener) never inherit the lock.
  // Non-blocking and type-checked, so a FIFO in its place is refused instead of hanging.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    error = fmt::format("cannot open lock file {}: {}", file.string(), std::strerror(errno));
    return {};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = fmt::format("lock file {} is not a regular file", file.string());
    return {};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int cause = errno;
    ::close(fd);
    error = cause == EWOULDBLOCK
                ? fmt::format("another copy of Skyramp is using {}", folder.string())
                : fmt::format("cannot lock {}: {}", file.string(), std::strerror(cause));
    return {};
  }
  return FolderLock(fd);
}

void FolderLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
  }
}

}  // namespace sky
