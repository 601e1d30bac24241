// SPDX-License-Identifier: MIT
#include "platform/window/frame_stats.h"

#include <sys/resource.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace sky {

FrameStats summarizeFrames(const std::vector<double>& frameMs) {
  FrameStats s;
  s.frames = static_cast<int>(frameMs.size());
  if (frameMs.empty()) return s;
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  s.medianMs = n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
  // Nearest-rank percentile: the smallest value with at least 99% of frames at or below it.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * double(n)));
  s.p99Ms = sorted[std::clamp<size_t>(rank, 1, n) - 1];
  const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
  s.fps = total > 0 ? 1000.0 * double(n) / total : 0;
  return s;
}

std::string benchLine(const FrameStats& s) {
  return fmt::format(
      "bench: frames {}, median ms {:.2f}, p99 ms {:.2f}, fps {:.1f}, peak MB {:.1f}, draws {:.0f}, triangles {:.0f}, "
      "shadow triangles {:.0f}, scale {}%, first frame ms {:.0f}, shaded per pixel {:.2f}",
      s.frames, s.medianMs, s.p99Ms, s.fps, s.peakMegabytes, s.drawsPerFrame, s.trianglesPerFrame,
      s.shadowTrianglesPerFrame, s.scalePercent, s.firstFrameMs, s.shadedPerPixel);
}

double peakResidentMegabytes() {
#ifdef __EMSCRIPTEN__
  // The browser reports no resident set; the wasm heap only grows, so its size is the peak.
  return double(emscripten_get_heap_size()) / (1024.0 * 1024.0);
#endif
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // Linux reports kilobytes
}

}  // namespace sky
