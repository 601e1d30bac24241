// SPDX-License-Identifier: MIT
#include "platform/render/render_scale.h"

#include <algorithm>

namespace sky {

namespace {

// Pixel cost grows with the area, so a time is carried from one level to another by the square of
// the ratio. Fixed costs make this pessimistic going up, so a step up rarely has to be taken back.
double predict(double ms, int fromPercent, int toPercent) {
  const double r = double(toPercent) / double(fromPercent);
  return ms * r * r;
}

}  // namespace

RenderScaleController::RenderScaleController(RenderScaleSettings settings) : settings_(settings) {
  settings_.windowFrames = std::max(settings_.windowFrames, 1);
  window_.reserve(size_t(settings_.windowFrames));
  sorted_.reserve(size_t(settings_.windowFrames));
  upHold_ = 2 * settings_.windowFrames;
}

void RenderScaleController::setMode(int mode) {
  if (mode != kAuto) mode = std::clamp(mode, 25, 100);
  if (mode == mode_) return;
  mode_ = mode;
  probing_ = mode == kAuto;
  level_ = probing_ ? kLevels.size() - 1 : 0;
  settled_ = 0;
  frame_ = 0;
  upAt_ = -1;
  upHold_ = 2 * settings_.windowFrames;
  lastChange_ = 0;
  lastMedian_ = 0;
  window_.clear();
  skip_ = settings_.settleFrames;
}

void RenderScaleController::startAt(int percent) {
  if (mode_ != kAuto) return;
  size_t level = 0;
  while (level + 1 < kLevels.size() && kLevels[level] > percent) ++level;
  probing_ = false;
  level_ = level;
  window_.clear();
}

void RenderScaleController::change(size_t level) {
  level_ = level;
  window_.clear();
  skip_ = settings_.settleFrames;
  lastChange_ = frame_;
}

bool RenderScaleController::addFrame(double ms) {
  if (mode_ != kAuto) return false;
  ++frame_;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  window_.push_back(ms);
  if (int(window_.size()) < (probing_ ? std::max(settings_.probeFrames, 1) : settings_.windowFrames)) return false;
  // The median: a lone hitch (a load, a page fault) moves nothing, a steady change does.
  sorted_.assign(window_.begin(), window_.end());
  const size_t mid = sorted_.size() / 2;
  std::nth_element(sorted_.begin(), sorted_.begin() + long(mid), sorted_.end());
  const double median = sorted_[mid];
  lastMedian_ = median;
  window_.clear();

  const int now = kLevels[level_];
  const double budget = settings_.budgetMs;
  if (probing_) {
    // The guess: the largest level whose predicted time (pessimistic going up) fits with
    // headroom. Later windows refine it both ways.
    probing_ = false;
    size_t next = level_;
    while (next > 0 && predict(median, now, kLevels[next - 1]) < budget * settings_.upBelow) --next;
    if (next == level_) return false;
    change(next);
    return true;
  }
  if (frame_ - lastChange_ >= 4L * settings_.windowFrames) settled_ = now;
  // A step up that held for a few windows succeeded: retries start quick again.
  if (upAt_ >= 0 && frame_ - upAt_ > 4L * settings_.windowFrames) {
    upAt_ = -1;
    upHold_ = 2 * settings_.windowFrames;
  }
  if (median > budget * settings_.downAbove && level_ + 1 < kLevels.size()) {
    // Straight to the largest level predicted to fit, at least one step.
    size_t next = level_ + 1;
    while (next + 1 < kLevels.size() && predict(median, now, kLevels[next]) > budget) ++next;
    if (upAt_ >= 0) {
      // The last step up did not hold: wait longer before the next try, so a machine just
      // short of a level does not flicker between two.
      upHold_ = std::min(upHold_ * 2, settings_.maxUpHoldFrames);
      upAt_ = -1;
    }
    change(next);
    return true;
  }
  if (level_ > 0 && frame_ - lastChange_ >= upHold_ &&
      predict(median, now, kLevels[level_ - 1]) < budget * settings_.upBelow) {
    change(level_ - 1);
    upAt_ = frame_;
    return true;
  }
  return false;
}

std::optional<int> parseRenderScale(std::string_view text) {
  if (text == "auto") return RenderScaleController::kAuto;
  for (int percent : {100, 75, 50})
    if (text == std::to_string(percent)) return percent;
  return std::nullopt;
}

}  // namespace sky
