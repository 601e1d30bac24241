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

}  // namespace skytest
