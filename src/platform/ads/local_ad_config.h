#pragma once
// Settings of the local ad networks, which show the game's own house ads.
#include <cstdint>

namespace sky {

struct LocalAdConfig {
  float loadDelaySeconds = 1.0f;  ///< real time from a load request to its outcome (s, >= 0)
  float fillRate = 1.0f;          ///< chance that a load brings an ad (0..1); the rest fail with "No fill"
  float videoSeconds = 5.0f;      ///< length of a house video before it counts as watched (s, real time)
  uint32_t seed = 1;              ///< seed of the fill draws, so runs repeat
};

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
