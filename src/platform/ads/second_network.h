// SPDX-License-Identifier: MIT
#pragma once
// The second ad network: banner views and rewarded videos by placement id, and
// an interstitial. Its callbacks run on the main thread.
#include <memory>
#include <string>

#include "platform/ads/ad_event.h"
#include "platform/ads/primary_network.h"

namespace sky {

class SecondBannerView {
 public:
  virtual ~SecondBannerView() = default;
  virtual void load() = 0;
  /// Shows the loaded banner at a screen position.
  virtual void show(AdPosition position) = 0;
  /// Removes the banner; the view does nothing afterwards.
  virtual void dispose() = 0;

  AdEvent<> onLoaded;
  AdEvent<const std::string&> onError;  ///< the network's message
  AdEvent<> onClicked;
};

class SecondRewardedVideo {
 public:
  virtual ~SecondRewardedVideo() = default;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void dispose() = 0;

  AdEvent<> onLoaded;
  AdEvent<const std::string&> onError;
  AdEvent<> onCompleted;  ///< watched to the end
  AdEvent<> onClosed;
};

class SecondInterstitial {
 public:
  virtual ~SecondInterstitial() = default;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void dispose() = 0;

  AdEvent<> onLoaded;
  AdEvent<const std::string&> onError;
  AdEvent<> onClosed;
};

class SecondNetwork {
 public:
  virtual ~SecondNetwork() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize() = 0;
  virtual std::shared_ptr<SecondBannerView> createBanner(const std::string& placementId) = 0;
  virtual std::shared_ptr<SecondRewardedVideo> createRewardedVideo(const std::string& placementId) = 0;
  virtual std::shared_ptr<SecondInterstitial> createInterstitial(const std::string& placementId) = 0;
  /// Main-thread pump, once a frame with the frame's real time (s).
  virtual void update(float realSeconds) { (void)realSeconds; }
};

}  // namespace sky
