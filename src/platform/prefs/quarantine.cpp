// SPDX-License-Identifier: MIT
#include "platform/prefs/quarantine.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sky {
namespace {

// SQLite's side files, named by appending these to the database's file name.
constexpr std::array<const char*, 3> companionSuffixes = {"-wal", "-shm", "-journal"};

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
  return std::filesystem::path(path.string() + suffix);
}

// symlink_status so a dangling link still counts as taken.
bool pathTaken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() !=
         std::filesystem::file_type::not_found;
}

bool nameIsFree(const std::filesystem::path& base) {
  if (pathTaken(base)) return false;
  for (const char* suffix : companionSuffixes) {
    if (pathTaken(withSuffix(base, suffix))) return false;
  }
  return true;
}

std::filesystem::path freeName(const std::filesystem::path& file, std::time_t now) {
  const std::string stem = file.string() + ".corrupt-" + utcStamp(now);
  std::filesystem::path candidate(stem);
  for (int attempt = 2; !nameIsFree(candidate); ++attempt) {
    candidate = fmt::format("{}-{}", stem, attempt);
  }
  return candidate;
}

}  // namespace

std::string utcStamp(std::time_t moment) {
  std::tm parts{};
  gmtime_r(&moment, &parts);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
  return text.data();
}

QuarantineResult moveAside(const std::filesystem::path& file, std::time_t now) {
  const std::filesystem::path target = freeName(file, now);
  // Companions first: if the main file moved and a stale -wal stayed behind,
  // SQLite would replay it into the fresh store.
  for (const char* suffix : companionSuffixes) {
    const auto from = withSuffix(file, suffix);
    if (!pathTaken(from)) continue;
    if (std::rename(from.c_str(), withSuffix(target, suffix).c_str()) != 0) {
      return {{}, fmt::format("cannot move {} aside: {}", from.string(), std::strerror(errno))};
    }
  }
  if (std::rename(file.c_str(), target.c_str()) != 0) {
    return {{}, fmt::format("cannot move {} aside: {}", file.string(), std::strerror(errno))};
  }
  return {target, ""};
}

}  // namespace sky
