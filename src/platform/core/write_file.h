// SPDX-License-Identifier: MIT
#pragma once
// Writing a whole output file (dumps, screenshots) so that a failure is seen: every byte is
// written, synced and closed with each step checked, and a half-written file is removed.
#include <filesystem>
#include <string>
#include <string_view>

namespace sky {

/// Writes `bytes` to `file`, replacing it; folders are never created. Returns "" on success,
/// else a message naming the file and the cause ("out.png: cannot be written: No space left on
/// device"). On failure a regular file left behind is removed, so nothing truncated remains.
std::string writeFileChecked(const std::filesystem::path& file, std::string_view bytes);

}  // namespace sky
