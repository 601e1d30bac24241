// SPDX-License-Identifier: MIT
#pragma once
// Where the game's content is when no --content-dir is given: beside the executable, so an
// installed or moved game runs wherever it was put.
#include <filesystem>
#include <string>
#include <vector>

namespace sky {

/// The folders tried, in order, for an executable in `exeDir`: the installed layout
/// (`installedRelative`, such as "../share/skyramp"), then the build tree's "content" beside the
/// binary, then `extra` when not empty.
std::vector<std::filesystem::path> contentCandidates(const std::filesystem::path& exeDir,
                                                     const std::filesystem::path& installedRelative,
                                                     const std::filesystem::path& extra);

/// The first candidate that holds a content folder (one with scenes.json), or "" when none does.
std::filesystem::path findContentFolder(const std::vector<std::filesystem::path>& candidates);

/// The folder of the running executable (from /proc/self/exe, else argv[0]); "" when unknown.
std::filesystem::path executableFolder(const char* argv0);

}  // namespace sky
