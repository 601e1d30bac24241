// SPDX-License-Identifier: MIT
#include "platform/audio/pcm.h"

#include <algorithm>
#include <cmath>

namespace sky {

// Turns float samples into 16-bit mono PCM and derives its length from the sample count; a rate of
// zero or less gives 0 seconds.
float Pcm::seconds() const {
  return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
}

Pcm toPcm(const std::vector<float>& samples, int sampleRate) {
  Pcm pcm;
  pcm.sampleRate = sampleRate;
  pcm.samples.reserve(samples.size());
  for (float s : samples) {
    // Clamping alone would pass NaN on to lround, so non-finite samples become silence.
    float clipped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Rounds to nearest, halves away from zero: 0.5 gives 16384, -1 gives -32767.
    pcm.samples.push_back(static_cast<int16_t>(std::lround(clipped * 32767.0f)));
  }
  return pcm;
}

}  // namespace sky
