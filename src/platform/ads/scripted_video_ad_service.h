// SPDX-License-Identifier: MIT
#pragma once
// The video ad service as a test scripts it: the test sets readiness and ends
// each shown video with the result it chooses. Calls back on the caller's thread.
#include <string>
#include <vector>

#include "platform/ads/video_ad_service.h"

namespace sky {

class ScriptedVideoAdService : public VideoAdService {
 public:
  bool isInitialized() const override { return initialized; }
  void initialize(const std::string& id) override {
    ++initializations;
    initialized = true;
    gameId = id;
  }
  bool isReady() const override { return ready; }
  void show() override {
    if (ready) ++defaultShows;
  }
  void show(const std::string& placement, const ShowOptions& options) override;
  /// Ends the video shown last with `result`; false when none is playing.
  bool finish(ShowResult result);

  bool initialized = false;
  bool ready = false;
  std::string gameId;
  int initializations = 0;
  int defaultShows = 0;
  std::vector<std::string> placementShows;  ///< placement of every show with options, in order

 private:
  std::function<void(ShowResult)> playing_;
};

}  // namespace sky
