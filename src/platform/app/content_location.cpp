// SPDX-License-Identifier: MIT
#include "platform/app/content_location.h"

#include <string_view>
#include <system_error>

namespace sky {

namespace fs = std::filesystem;

// Finds the content folder in three steps: executableFolder gives the starting point,
// contentCandidates lists places in order of preference, and findContentFolder takes the first
// holding scenes.json; an empty path means unknown or not found.
std::vector<fs::path> contentCandidates(const fs::path& exeDir, const fs::path& installedRelative,
                                        const fs::path& extra) {
  std::vector<fs::path> out;
  if (!exeDir.empty()) {
    out.push_back((exeDir / installedRelative).lexically_normal());
    out.push_back(exeDir / "content");
  }
  if (!extra.empty()) out.push_back(extra);
  return out;
}

fs::path findContentFolder(const std::vector<fs::path>& candidates) {
  for (const auto& dir : candidates) {
    std::error_code ec;
    // With `ec` passed, a missing or unreadable folder counts as no match instead of throwing.
    if (fs::is_regular_file(dir / "scenes.json", ec)) return dir;
  }
  return {};
}

fs::path executableFolder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    // A bare name was found through PATH, so it says nothing about the folder.
    if (!argv0 || std::string_view(argv0).find('/') == std::string_view::npos) return {};
    // Resolves against the current directory, so call this before changing it.
    exe = fs::absolute(argv0, ec);
    if (ec) return {};
  }
  return exe.parent_path();
}

}  // namespace sky
