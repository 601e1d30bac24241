// SPDX-License-Identifier: MIT
#pragma once
// A mono sound in memory: what the synthesiser makes, the WAV reader returns
// and the OpenAL backend uploads.
#include <cstdint>
#include <vector>

namespace sky {

/// Mono 16-bit PCM at `sampleRate`.
struct Pcm {
  std::vector<int16_t> samples;  ///< one per frame, full scale +-32767
  int sampleRate = 44100;  ///< Hz

  /// Length at pitch 1 (s).
  float seconds() const;
};

/// Converts float samples (-1..1; beyond is clipped) to 16-bit PCM.
Pcm toPcm(const std::vector<float>& samples, int sampleRate);

}  // namespace sky
