// SPDX-License-Identifier: MIT
#include "platform/core/platform_services.h"

#include <spdlog/spdlog.h>

#include "platform/services/local_clock.h"
#include "platform/services/url_opener.h"

namespace sky {

// Forwards links and clock reads to free functions of the same names, where the sky:: qualifier
// keeps each member from calling itself, and tests each score-screen hook first because calling an
// empty std::function throws.
bool PlatformServices::openUrl(const std::string& url) { return sky::openUrl(url); }

uint64_t PlatformServices::localClockTicks() { return sky::localClockTicks(); }

void PlatformServices::showLeaderboard() {
  if (onShowLeaderboard) onShowLeaderboard();
  else spdlog::info("leaderboard requested; no screen to show it on");
}

void PlatformServices::showAchievements() {
  if (onShowAchievements) onShowAchievements();
  else spdlog::info("achievements requested; no screen to show it on");
}

}  // namespace sky
