// SPDX-License-Identifier: MIT
#include "platform/core/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sky {

std::string writeFileChecked(const std::filesystem::path& file, std::string_view bytes) {
  // Non-blocking, so a FIFO with no reader fails instead of hanging the game.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return file.string() + ": cannot be written: " + std::strerror(errno);
  int cause = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      cause = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Some filesystems only report a full disk when the data is synced; devices and pipes
  // cannot be synced, which is no failure.
  if (cause == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) cause = errno;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (::close(fd) != 0 && cause == 0 && errno != EINTR) cause = errno;
  if (cause == 0) return "";
  if (regular) ::unlink(file.c_str());
  return file.string() + ": cannot be written: " + std::strerror(cause);
}

}  // namespace sky
