#pragma once
// Frame-time figures for the benchmark line and the render-scale choice.
#include <string>
#include <vector>

namespace sky {

struct FrameStats {
  int frames = 0;           ///< frames measured
  double medianMs = 0;      ///< ms
  double p99Ms = 0;         ///< 99th percentile (ms)
  double fps = 0;           ///< frames per second over the whole run
  double peakMegabytes = 0; ///< resident set high-water mark (MB)
};

/// Median, 99th percentile and rate of `frameMs` (sorted copy; the input is left as it is).
FrameStats summarizeFrames(const std::vector<double>& frameMs);
/// "bench: frames N, median ms X, p99 ms Y, fps Z, peak MB W".
std::string benchLine(const FrameStats& s);
/// The process's peak resident memory (MB), from getrusage (in a browser: the wasm heap size).
double peakResidentMegabytes();

}  // namespace sky
