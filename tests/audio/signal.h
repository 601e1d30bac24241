// SPDX-License-Identifier: MIT
#pragma once
// Measurements on rendered or synthesised sound, shared by the audio tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace skytest {

inline float peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

inline float rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

/// Upward crossings of zero with hysteresis at +-`band` x peak, so ripples near zero count once.
inline int risingCrossings(const std::vector<float>& s, float band = 0.2f) {
  float h = band * peak(s);
  int count = 0;
  bool low = true;
  for (float v : s) {
    if (low && v > h) {
      ++count;
      low = false;
    } else if (!low && v < -h) {
      low = true;
    }
  }
  return count;
}

/// The fundamental (Hz) of `s` between `minHz` and `maxHz` by normalised autocorrelation: the
/// shortest lag that is a local peak within 10 % of the best, so a pulse train reads at its rate
/// and not at a multiple of its period. 0 for silence. Keep the range narrower than an octave
/// either side of the expected pitch when the sound rings at other periods too.
inline float fundamentalHz(const std::vector<float>& s, int rate, float minHz, float maxHz) {
  const int minLag = std::max(1, static_cast<int>(rate / maxHz));
  const int maxLag = std::min(static_cast<int>(s.size()) / 2, static_cast<int>(rate / minHz));
  std::vector<double> r(static_cast<size_t>(maxLag) + 1, 0.0);
  double energy = 0.0;
  for (size_t i = 0; i + maxLag < s.size(); ++i) energy += static_cast<double>(s[i]) * s[i];
  if (energy <= 0.0 || maxLag <= minLag) return 0.0f;
  double best = 0.0;
  for (int lag = minLag; lag <= maxLag; ++lag) {
    double sum = 0.0;
    for (size_t i = 0; i + maxLag < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i + lag];
    r[lag] = sum / energy;
    best = std::max(best, r[lag]);
  }
  for (int lag = minLag + 1; lag < maxLag; ++lag)
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
      return static_cast<float>(rate) / static_cast<float>(lag);
  return 0.0f;
}

/// Peak level in dB relative to full scale (1.0).
inline float peakDbfs(const std::vector<float>& s) { return 20.0f * std::log10(std::max(peak(s), 1e-9f)); }

}  // namespace skytest
