// SPDX-License-Identifier: MIT
#pragma once
// The primary ad network: banners, interstitials and one rewarded-video
// singleton. Its events are raised on the network's own thread, never on the
// main thread; handlers that touch scene state must hand over to the main
// thread first (see MainThreadQueue).
#include <map>
#include <memory>
#include <string>

#include "platform/ads/ad_event.h"

namespace sky {

/// What an ad load asks for. Empty requests are the norm.
struct AdRequest {
  std::map<std::string, std::string> extras;  ///< network-specific targeting values
};

/// Builds requests step by step, as the network's own builder does.
class AdRequestBuilder {
 public:
  AdRequestBuilder& addExtra(std::string key, std::string value) {
    request_.extras[std::move(key)] = std::move(value);
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

/// Named banner sizes.
enum class AdSize {
  Banner,           ///< standard strip, 320x50 dp
  MediumRectangle,  ///< 300x250 dp
};

/// Where on the screen a banner sits.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// What a rewarded video grants, as the network reports it.
struct Reward {
  std::string type;
  double amount = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Starts loading an ad into the banner.
  virtual void loadAd(const AdRequest& request) = 0;
  /// Shows the banner (it appears once an ad has loaded).
  virtual void show() = 0;
  virtual void hide() = 0;

  AdEvent<> onAdLoaded;                            ///< network thread
  AdEvent<const std::string&> onAdFailedToLoad;    ///< network thread; the network's message
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  /// Starts loading an ad; a load under way is replaced.
  virtual void loadAd(const AdRequest& request) = 0;
  /// An ad has loaded and not been shown yet.
  virtual bool isLoaded() const = 0;
  /// Shows the loaded ad full screen; nothing when none is loaded.
  virtual void show() = 0;

  AdEvent<> onAdLoaded;                          ///< network thread
  AdEvent<const std::string&> onAdFailedToLoad;  ///< network thread
  AdEvent<> onAdClosed;                          ///< network thread
};

/// The network's single rewarded-video object.
class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  /// Starts loading a video for an ad unit.
  virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  /// Plays the loaded video; nothing when none is loaded.
  virtual void show() = 0;

  AdEvent<> onAdLoaded;                          ///< network thread
  AdEvent<const std::string&> onAdFailedToLoad;  ///< network thread; the network's message
  AdEvent<> onAdOpening;                         ///< network thread
  AdEvent<> onAdStarted;                         ///< network thread
  AdEvent<const Reward&> onAdRewarded;           ///< network thread; watched to the end
  AdEvent<> onAdClosed;                          ///< network thread
};

class PrimaryNetwork {
 public:
  virtual ~PrimaryNetwork() = default;
  /// A new banner for an ad unit, of a size, at a screen position; hidden until shown.
  virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  /// A new interstitial for an ad unit (not loading yet).
  virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
  /// The rewarded-video singleton.
  virtual RewardedVideoAd& rewardedVideo() = 0;
  /// Main-thread pump, once a frame with the frame's real time (s). Local networks draw here.
  virtual void update(float realSeconds) { (void)realSeconds; }
};

}  // namespace sky
