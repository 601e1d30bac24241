// SPDX-License-Identifier: MIT
#pragma once
// The video ad service, served locally with house videos. After initialising
// it fetches one ad at a time (delay and fill from the config); every
// placement shows that ad. Callbacks run on the main thread, in update().
#include <memory>
#include <random>
#include <string>

#include "platform/ads/local_ad_config.h"
#include "platform/ads/video_ad_service.h"
#include "platform/core/ref.h"

namespace sky {

class Engine;
class GameObject;

class LocalVideoAdService : public VideoAdService {
 public:
  LocalVideoAdService(Engine& engine, LocalAdConfig config);

  bool isInitialized() const override { return initialized_; }
  void initialize(const std::string& gameId) override;
  bool isReady() const override { return ready_; }
  void show() override;
  void show(const std::string& placement, const ShowOptions& options) override;
  void update(float realSeconds) override;

  const std::string& gameId() const { return gameId_; }

 private:
  void play(const std::string& placement, std::function<void(ShowResult)> callback, bool rewarded);

  Engine& engine_;
  LocalAdConfig config_;
  std::mt19937 rng_;
  std::string gameId_;
  bool initialized_ = false;
  bool ready_ = false;
  bool playing_ = false;
  PendingLoad fetch_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a house video outliving the service is ignored
};

}  // namespace sky
