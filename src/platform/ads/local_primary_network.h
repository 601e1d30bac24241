// SPDX-License-Identifier: MIT
#pragma once
// The primary network, served locally with house ads. Loads complete on the
// network's worker thread after the configured delay and fill draw, and every
// event is raised on that thread, as the real network does.
#include <memory>
#include <thread>
#include <vector>

#include "platform/ads/local_ad_config.h"
#include "platform/ads/primary_network.h"

namespace sky {

class Engine;

class LocalPrimaryNetwork : public PrimaryNetwork {
 public:
  LocalPrimaryNetwork(Engine& engine, LocalAdConfig config);
  ~LocalPrimaryNetwork() override;

  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  RewardedVideoAd& rewardedVideo() override;
  void update(float realSeconds) override;

  /// Id of the worker thread every event comes from.
  std::thread::id eventThread() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  std::shared_ptr<RewardedVideoAd> rewarded_;
  std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace sky
