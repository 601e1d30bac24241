// SPDX-License-Identifier: MIT
#pragma once
// Moving a damaged store out of the way without losing a byte of it.
#include <ctime>
#include <filesystem>
#include <string>

namespace sky {

/// Where a damaged file went, or why it could not be moved.
struct QuarantineResult {
  std::filesystem::path movedTo;  ///< new path of the main file; empty on failure
  std::string error;              ///< empty on success
};

/// Renames `file` to "<file>.corrupt-<UTC stamp>" and its -wal, -shm and -journal
/// companions to the same name plus their suffix, so the pair still opens together.
/// Never overwrites: a taken name gets a "-2", "-3", ... before the companions' suffix.
QuarantineResult moveAside(const std::filesystem::path& file, std::time_t now);

/// "20240131T235959Z" for a moment in UTC.
std::string utcStamp(std::time_t moment);

}  // namespace sky
