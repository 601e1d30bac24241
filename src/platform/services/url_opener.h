// SPDX-License-Identifier: MIT
#pragma once
// Opening a web or mail link in the desktop's own handler.
//
// Links come from scene content, so only http, https and mailto pass, and the
// link goes to the opener as one argv entry with no shell in between.
#include <functional>
#include <string>
#include <vector>

namespace sky {

/// Starts a program from an argv array without waiting for it; true when it started.
using UrlSpawner = std::function<bool(const std::vector<std::string>& argv)>;

/// Program that opens links on the desktop.
inline constexpr const char* urlOpenerProgram = "xdg-open";

/// Why `url` may not be opened, or "" when it may (http://, https://, mailto:; printable ASCII;
/// a mailto: link's fields only subject and body).
std::string urlRejection(const std::string& url);

/// Allows one launch per interval, so content or a stuck button cannot flood the desktop.
class UrlLaunchLimiter {
 public:
  static constexpr double minIntervalSeconds = 1.0;  ///< least time between two launches (s)
  /// True (and counted) when a launch at `nowSeconds` (any steady clock) may go ahead.
  bool allow(double nowSeconds);

 private:
  bool launched_ = false;
  double last_ = 0.0;  // s
};

/// Opens `url` with the current spawner, at most one link a second; anything refused is logged
/// as one line and returns false.
bool openUrl(const std::string& url);
/// Same, with an explicit spawner and no launch limit (tests check the argv this way).
bool openUrl(const std::string& url, const UrlSpawner& spawner);

/// Replaces the spawner used by openUrl(url); an empty function restores the real one.
void setUrlSpawner(UrlSpawner spawner);

/// The real spawner: posix_spawnp with stdin from /dev/null; a detached thread reaps the child.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace sky
