// SPDX-License-Identifier: MIT
#pragma once
// Settings of the local ad networks, which show the game's own house ads.
#include <cstdint>
#include <functional>
#include <string>

namespace sky {

struct HouseAdContent;

struct LocalAdConfig {
  float loadDelaySeconds = 1.0f;  ///< real time from a load request to its outcome (s, >= 0)
  /// Count delays in game frames of 1/60 s on the main thread (headless runs), so a scripted run
  /// with ads repeats exactly; otherwise they pass in real time on the network's worker.
  bool countFrames = false;
  float stillAdSeconds = 3.0f;    ///< a full-screen still ad left alone closes itself after this (s, real time)
  float fillRate = 1.0f;          ///< chance that a load brings an ad (0..1); the rest fail with "No fill"
  float videoSeconds = 5.0f;      ///< length of a house video before it counts as watched (s, real time)
  uint32_t seed = 1;              ///< seed of the fill draws, so runs repeat
  /// What the next full-screen ad says (the game's own news: next bike, a tip); empty = a plain ad.
  std::function<void(HouseAdContent&)> content;
};

/// Frames that `seconds` last at the fixed headless frame of 1/60 s (at least one).
inline long framesFor(float seconds) {
  long f = static_cast<long>(seconds * 60.0f + 0.999f);
  return f < 1 ? 1 : f;
}

/// A load that completes after a delay, counted down on the main thread.
struct PendingLoad {
  float remaining = -1.0f;  ///< s until due; negative when no load is pending

  void start(float delaySeconds) { remaining = delaySeconds > 0 ? delaySeconds : 0.0f; }
  void cancel() { remaining = -1.0f; }
  bool pending() const { return remaining >= 0.0f; }
  /// Advances by `dt` (s); true once, on the tick the load falls due.
  bool tick(float dt) {
    if (remaining < 0.0f) return false;
    remaining -= dt;
    if (remaining > 0.0f) return false;
    remaining = -1.0f;
    return true;
  }
};

}  // namespace sky
