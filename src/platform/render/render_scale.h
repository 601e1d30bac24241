// SPDX-License-Identifier: MIT
#pragma once
// Picks the share of the window the 3D world renders at, from the time frames take. The UI
// always draws at full resolution; only the world's pixels, which dominate a software
// rasteriser's frame, get cheaper. Pure logic: the frontend feeds it frame times.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct RenderScaleSettings {
  double budgetMs = 1000.0 / 60.0;  ///< frame time aimed for (ms)
  double downAbove = 1.10;          ///< step down when the window's median exceeds budget × this
  double upBelow = 0.90;            ///< step up when the next level is predicted under budget × this
  int windowFrames = 20;            ///< frames whose median decides a step
  int probeFrames = 8;              ///< frames at the lowest level whose median picks auto's first level
  int settleFrames = 4;             ///< frames ignored after a change (new target, first-draw costs)
  int maxUpHoldFrames = 600;        ///< longest wait before retrying a level that failed (frames)
};

class RenderScaleController {
 public:
  /// Levels auto mode steps through (percent of the window's width and height), largest first.
  static constexpr std::array<int, 5> kLevels{100, 85, 70, 60, 50};
  /// mode() value for automatic stepping.
  static constexpr int kAuto = 0;

  explicit RenderScaleController(RenderScaleSettings settings = {});

  /// kAuto (0), or a percent 25..100 to pin the scale there. Auto starts over at the lowest
  /// level and, after a few frames, jumps to the largest level predicted to fit: a run's first
  /// second is not spent walking down from full scale one window at a time.
  void setMode(int mode);
  int mode() const { return mode_; }
  /// In auto mode, starts at the largest level at or below `percent` (where an earlier session
  /// settled) instead of probing; it steps from there as usual. Ignored when pinned.
  void startAt(int percent);
  /// Auto's level once it has held for a few windows (percent), 0 before; worth remembering.
  int settledPercent() const { return settled_; }
  /// Percent the next frame renders at.
  int percent() const { return mode_ == kAuto ? kLevels[level_] : mode_; }
  /// Feeds the time one frame's work took (ms); returns true when percent() changed.
  bool addFrame(double ms);
  /// Median frame time of the last full window (ms), 0 before one; for the log.
  double lastMedianMs() const { return lastMedian_; }

 private:
  void change(size_t level);
  RenderScaleSettings settings_;
  int mode_ = kAuto;
  size_t level_ = kLevels.size() - 1;  // auto begins by probing at the lowest level
  std::vector<double> window_, sorted_;
  int skip_ = 0;           // frames still to ignore
  long frame_ = 0;         // frames fed in auto mode
  long upAt_ = -1;         // frame of the last step up, -1 when none is on trial
  int upHold_ = 0;         // frames to wait at a level before trying the next one up
  long lastChange_ = 0;
  double lastMedian_ = 0;
  bool probing_ = true;    // the first, short window at the lowest level is running
  int settled_ = 0;
};

/// "auto", "100", "75" or "50" as a mode for RenderScaleController::setMode; nullopt otherwise.
std::optional<int> parseRenderScale(std::string_view text);

}  // namespace sky
