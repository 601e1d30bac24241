// SPDX-License-Identifier: MIT
#pragma once
// A small RIFF/WAVE reader for the game's sound files: 16-bit PCM, any channel
// count (mixed down to mono), any sample rate.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/pcm.h"

namespace sky {

constexpr int kMaxWavSampleRate = 192000;  ///< Hz; anything above is taken for a damaged header

/// Decodes a WAV file image; on failure returns nullopt and says what is wrong in `error`.
std::optional<Pcm> parseWav(std::span<const uint8_t> bytes, std::string& error);
/// Reads and decodes `file`; `error` starts with the file's path.
std::optional<Pcm> readWav(const std::filesystem::path& file, std::string& error);

}  // namespace sky
