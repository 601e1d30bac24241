// SPDX-License-Identifier: MIT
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
  double drawsPerFrame = 0;            ///< draw calls, mean over the frames
  double trianglesPerFrame = 0;        ///< camera-pass triangles, mean over the frames
  double shadowTrianglesPerFrame = 0;  ///< shadow-map triangles, mean over the frames
  int scalePercent = 100;              ///< 3D render scale at the end (percent of the window)
  double firstFrameMs = 0;             ///< from the start of the scene's load to its first frame shown (ms)
  double shadedPerPixel = 0;           ///< opaque-pass samples shaded per pixel (overdraw), mean over the frames
};

/// Median, 99th percentile and rate of `frameMs` (sorted copy; the input is left as it is).
FrameStats summarizeFrames(const std::vector<double>& frameMs);
/// "bench: frames N, median ms X, p99 ms Y, fps Z, peak MB W, draws D, triangles T, shadow
/// triangles S, scale P%, first frame ms F, shaded per pixel O" (draws and triangles per frame).
std::string benchLine(const FrameStats& s);
/// The process's peak resident memory (MB), from getrusage (in a browser: the wasm heap size).
double peakResidentMegabytes();

}  // namespace sky
