// SPDX-License-Identifier: MIT
#pragma once
// The primary network as a test scripts it: the test decides when a load
// finishes, whether an ad is loaded and how a video ends. Every event is
// raised on the double's own SDK thread, and each script call returns once
// the event's handlers have run there.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/primary_network.h"
#include "platform/ads/sdk_thread.h"

namespace sky {

class ScriptedPrimaryNetwork;

class ScriptedBanner : public BannerView {
 public:
  ScriptedBanner(ScriptedPrimaryNetwork& network, std::string unit, AdSize size, AdPosition position)
      : network(network), adUnitId(std::move(unit)), size(size), position(position) {}
  void loadAd(const AdRequest&) override { ++loads; }
  void show() override { visible = true; }
  void hide() override { visible = false; }
  /// Raises loaded on the SDK thread.
  void finishLoad();

  ScriptedPrimaryNetwork& network;
  std::string adUnitId;
  AdSize size;
  AdPosition position;
  int loads = 0;
  bool visible = false;
};

class ScriptedInterstitial : public InterstitialAd {
 public:
  ScriptedInterstitial(ScriptedPrimaryNetwork& network, std::string unit)
      : network(network), adUnitId(std::move(unit)) {}
  void loadAd(const AdRequest&) override { ++loads; }
  bool isLoaded() const override { return loaded; }
  void show() override;
  /// Marks the ad loaded and raises loaded on the SDK thread.
  void finishLoad();
  /// Raises failed-to-load with `message` on the SDK thread.
  void failLoad(const std::string& message);
  /// The player closes the shown ad: raises closed on the SDK thread.
  void close();

  ScriptedPrimaryNetwork& network;
  std::string adUnitId;
  int loads = 0;
  int shows = 0;
  bool loaded = false;
};

class ScriptedRewardedVideo : public RewardedVideoAd {
 public:
  explicit ScriptedRewardedVideo(ScriptedPrimaryNetwork& network) : network(network) {}
  void loadAd(const AdRequest&, const std::string& adUnitId) override;
  bool isLoaded() const override { return loaded; }
  void show() override;
  void finishLoad();
  void failLoad(const std::string& message);
  /// Plays the shown video to its end: opening, started, rewarded, closed.
  void watchToEnd();
  /// The player leaves the shown video early: opening, started, closed.
  void leaveEarly();

  ScriptedPrimaryNetwork& network;
  std::vector<std::string> loadedUnits;  ///< ad unit id of every load, in order
  int shows = 0;
  bool loaded = false;
};

class ScriptedPrimaryNetwork : public PrimaryNetwork {
 public:
  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  RewardedVideoAd& rewardedVideo() override { return rewarded; }

  /// Runs `raise` on the SDK thread and waits for it.
  void onSdkThread(std::function<void()> raise) { sdk.runAndWait(std::move(raise)); }

  SdkThread sdk;
  std::vector<std::shared_ptr<ScriptedBanner>> banners;              ///< in creation order
  std::vector<std::shared_ptr<ScriptedInterstitial>> interstitials;  ///< in creation order
  ScriptedRewardedVideo rewarded{*this};
};

}  // namespace sky
