// SPDX-License-Identifier: MIT
#pragma once
// Where the game keeps its saved progress on this machine.
#include <filesystem>
#include <string>

namespace sky {

/// $XDG_DATA_HOME/skyramp when that is an absolute path, else ~/.local/share/skyramp.
std::filesystem::path defaultDataFolder();

/// The same rule with the environment passed in (either may be null); for tests.
std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home);

/// $XDG_STATE_HOME/skyramp when that is an absolute path, else ~/.local/state/skyramp (logs live here).
std::filesystem::path defaultStateFolder();

/// The same rule with the environment passed in (either may be null); for tests.
std::filesystem::path stateFolderFrom(const char* xdgStateHome, const char* home);

/// Creates `folder` and any missing parents with mode 0700; returns an error text, or "" on success.
std::string ensurePrivateFolder(const std::filesystem::path& folder);

}  // namespace sky
