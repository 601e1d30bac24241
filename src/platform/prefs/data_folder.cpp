#include "platform/prefs/data_folder.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sky {
namespace {

constexpr const char* appFolderName = "skyramp";
constexpr mode_t privateFolderMode = 0700;

const char* homeFromPasswd() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_dir : nullptr;
}

}  // namespace

std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home) {
  // The XDG rules say a relative value is invalid and must be ignored.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    return std::filesystem::path(xdgDataHome) / appFolderName;
  }
  const std::filesystem::path base = (home != nullptr && home[0] != '\0') ? home : ".";
  return base / ".local" / "share" / appFolderName;
}

std::filesystem::path defaultDataFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') home = homeFromPasswd();
  return dataFolderFrom(std::getenv("XDG_DATA_HOME"), home);
}

std::string ensurePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::path prefix;
  for (const auto& part : folder.lexically_normal()) {
    prefix /= part;
    if (part.empty()) continue;
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return fmt::format("{} exists but is not a folder", prefix.string());
      continue;
    }
    if (::mkdir(prefix.c_str(), privateFolderMode) != 0 && errno != EEXIST) {
      return fmt::format("cannot create folder {}: {}", prefix.string(), std::strerror(errno));
    }
  }
  return "";
}

}  // namespace sky
