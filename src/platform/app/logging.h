// SPDX-License-Identifier: MIT
#pragma once
// Where log lines go: the terminal gets warnings and errors (everything with --verbose),
// and a file keeps the whole log of the last run.
#include <filesystem>
#include <string>

namespace sky {

/// Name of the log file inside the state (or data) folder.
inline constexpr const char* kLogFileName = "skyramp.log";

/// Replaces the default logger: stderr at warning level (debug when `verbose`), and `logFile`
/// (truncated, every level) when it is not empty. Returns "" or why the file could not be opened;
/// the terminal sink works either way.
std::string setupLogging(bool verbose, const std::filesystem::path& logFile);

/// Stops C libraries below the audio device (ALSA) from printing their own noise on stderr.
void silenceAudioLibraryNoise();

}  // namespace sky
