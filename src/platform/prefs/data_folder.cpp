// SPDX-License-Identifier: MIT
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

// Works out the per-user folders for saved data and for state from the environment, and creates a
// folder on request. The default functions read the variables and hand them to the From functions,
// which share xdgFolder so both follow one rule. Computing a path touches no disk; callers pass it
// to ensurePrivateFolder to make it exist.
constexpr const char* appFolderName = "skyramp";
constexpr mode_t privateFolderMode = 0700;

const char* homeFromPasswd() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_dir : nullptr;
}

// One XDG base folder: the variable when it holds an absolute path, else ~/.local/<fallback>.
std::filesystem::path xdgFolder(const char* xdgValue, const char* home, const char* fallback) {
  // The XDG rules say a relative value is invalid and must be ignored.
  if (xdgValue != nullptr && xdgValue[0] == '/') {
    return std::filesystem::path(xdgValue) / appFolderName;
  }
  // With no home known the result is relative to the working directory, for example
  // ./.local/share/skyramp.
  const std::filesystem::path base = (home != nullptr && home[0] != '\0') ? home : ".";
  return base / ".local" / fallback / appFolderName;
}

const char* homeFolder() {
  const char* home = std::getenv("HOME");
  return (home == nullptr || home[0] == '\0') ? homeFromPasswd() : home;
}

}  // namespace

std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home) {
  return xdgFolder(xdgDataHome, home, "share");
}

std::filesystem::path defaultDataFolder() { return dataFolderFrom(std::getenv("XDG_DATA_HOME"), homeFolder()); }

std::filesystem::path stateFolderFrom(const char* xdgStateHome, const char* home) {
  return xdgFolder(xdgStateHome, home, "state");
}

std::filesystem::path defaultStateFolder() { return stateFolderFrom(std::getenv("XDG_STATE_HOME"), homeFolder()); }

std::string ensurePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::path prefix;
  // Builds the path one level at a time: /a/b checks /, then /a, then /a/b. A trailing slash
  // yields an empty last part, which is skipped.
  for (const auto& part : folder.lexically_normal()) {
    prefix /= part;
    if (part.empty()) continue;
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return fmt::format("{} exists but is not a folder", prefix.string());
      continue;
    }
    // EEXIST is accepted because another process may create the folder between stat and mkdir.
    if (::mkdir(prefix.c_str(), privateFolderMode) != 0 && errno != EEXIST) {
      return fmt::format("cannot create folder {}: {}", prefix.string(), std::strerror(errno));
    }
  }
  return "";
}

}  // namespace sky
