// SPDX-License-Identifier: MIT
#pragma once
// What the game asks of the device: links, the local clock, quitting, the
// platform's score screens. Tests replace it to fix the clock or catch links.
#include <cstdint>
#include <functional>
#include <string>

namespace sky {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  /// Opens an http, https or mailto address in the desktop's browser or mailer; others are refused.
  virtual bool openUrl(const std::string& url);
  /// Local wall clock as 100 ns ticks since 0001-01-01 00:00.
  virtual uint64_t localClockTicks();
  /// True on touch-first devices (phones, tablets).
  virtual bool isMobile() const { return mobile; }
  /// The platform's leaderboard and achievements screens.
  virtual void showLeaderboard();
  virtual void showAchievements();

  bool mobile = false;
  /// Hooks an in-game overlay can set; when empty the request is only logged.
  std::function<void()> onShowLeaderboard;
  std::function<void()> onShowAchievements;
};

}  // namespace sky
