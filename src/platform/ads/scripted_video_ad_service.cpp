// SPDX-License-Identifier: MIT
#include "platform/ads/scripted_video_ad_service.h"

namespace sky {

// Records each placement show and, when ready, keeps its callback until finish() delivers a
// result.
void ScriptedVideoAdService::show(const std::string& placement, const ShowOptions& options) {
  placementShows.push_back(placement);
  if (!ready) {
    if (options.resultCallback) options.resultCallback(ShowResult::Failed);
    return;
  }
  playing_ = options.resultCallback;
}

bool ScriptedVideoAdService::finish(ShowResult result) {
  if (!playing_) return false;
  auto callback = std::move(playing_);
  // Cleared before the call, so a callback that starts another show does not have its new callback
  // wiped.
  playing_ = nullptr;
  callback(result);
  return true;
}

}  // namespace sky
