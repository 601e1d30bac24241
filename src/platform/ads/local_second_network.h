// SPDX-License-Identifier: MIT
#pragma once
// The second network, served locally with house ads. Loads finish after the
// configured delay and fill draw; callbacks run on the main thread, in update().
#include <memory>
#include <random>
#include <vector>

#include "platform/ads/local_ad_config.h"
#include "platform/ads/second_network.h"

namespace sky {

class Engine;

class LocalSecondNetwork : public SecondNetwork {
 public:
  LocalSecondNetwork(Engine& engine, LocalAdConfig config);

  bool isInitialized() const override { return initialized_; }
  void initialize() override { initialized_ = true; }
  std::shared_ptr<SecondBannerView> createBanner(const std::string& placementId) override;
  std::shared_ptr<SecondRewardedVideo> createRewardedVideo(const std::string& placementId) override;
  std::shared_ptr<SecondInterstitial> createInterstitial(const std::string& placementId) override;
  void update(float realSeconds) override;

  /// Shared by the network's ads: engine, settings, fill draws.
  struct Context {
    Engine& engine;
    LocalAdConfig config;
    std::mt19937 rng;
    bool fill() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < config.fillRate; }
  };
  /// One ad of this network, pumped once a frame.
  class Ad {
   public:
    virtual ~Ad() = default;
    virtual void tick(float dt) = 0;
  };

 private:
  template <class T>
  std::shared_ptr<T> track(std::shared_ptr<T> ad);

  std::shared_ptr<Context> context_;
  bool initialized_ = false;
  std::vector<std::weak_ptr<Ad>> ads_;
};

}  // namespace sky
