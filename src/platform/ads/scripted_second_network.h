// SPDX-License-Identifier: MIT
#pragma once
// The second network as a test scripts it: it records what was created,
// loaded, shown and disposed, and the test raises the outcomes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/second_network.h"

namespace sky {

/// What every scripted ad of this network records.
struct ScriptedSecondRecord {
  // Set by the network just after construction, since the ads are default-constructed.
  std::string placementId;
  int loads = 0;
  int shows = 0;
  // Only a record: loads and shows still count after disposal.
  bool disposed = false;
};

class ScriptedSecondBanner : public SecondBannerView, public ScriptedSecondRecord {
 public:
  void load() override { ++loads; }
  void show(AdPosition position) override { ++shows, shownAt = position; }
  void dispose() override { disposed = true; }
  // Empty until the first show, then the latest position: Top followed by Bottom leaves Bottom
  // here and a count of 2.
  std::optional<AdPosition> shownAt;
};

class ScriptedSecondRewardedVideo : public SecondRewardedVideo, public ScriptedSecondRecord {
 public:
  void load() override { ++loads; }
  bool isLoaded() const override { return loaded; }
  // Counts the call whether or not an ad is loaded, and leaves the loaded flag as it was.
  void show() override { ++shows; }
  void dispose() override { disposed = true; }
  // Set by the test; neither load() nor show() changes it.
  bool loaded = false;
};

class ScriptedSecondInterstitial : public SecondInterstitial, public ScriptedSecondRecord {
 public:
  void load() override { ++loads; }
  bool isLoaded() const override { return loaded; }
  void show() override { ++shows; }
  void dispose() override { disposed = true; }
  // Stays as the test sets it, so a second show needs no new load.
  bool loaded = false;
};

class ScriptedSecondNetwork : public SecondNetwork {
 public:
  bool isInitialized() const override { return initialized; }
  // Repeated calls are counted too, so a test can tell one initialization from two.
  void initialize() override { ++initializations, initialized = true; }
  std::shared_ptr<SecondBannerView> createBanner(const std::string& placementId) override;
  std::shared_ptr<SecondRewardedVideo> createRewardedVideo(const std::string& placementId) override;
  std::shared_ptr<SecondInterstitial> createInterstitial(const std::string& placementId) override;

  bool initialized = false;
  int initializations = 0;
  // These lists hold strong references, so a record can still be read after its user has let go of
  // the ad.
  std::vector<std::shared_ptr<ScriptedSecondBanner>> banners;
  std::vector<std::shared_ptr<ScriptedSecondRewardedVideo>> rewardedVideos;
  std::vector<std::shared_ptr<ScriptedSecondInterstitial>> interstitials;
};

}  // namespace sky
