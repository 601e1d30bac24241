// SPDX-License-Identifier: MIT
#pragma once
// The one long-lived ad manager: created in the menu scene, kept across scene
// loads, it drives the primary network, the video ad service and (through the
// menu's small behaviours) the second network.
//
// The primary network raises its events on its own thread. Every handler here
// only posts to a queue that Update drains, so what they do (logging,
// reloading, the continue of the ride) happens on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_networks.h"
#include "platform/ads/main_thread_queue.h"
#include "platform/core/behaviour.h"

namespace ads {

class AdsManager : public sky::Behaviour {
 public:
  AdsManager() = default;
  /// Copies the scene's values only; SDK objects and subscriptions belong to the live original.
  AdsManager(const AdsManager& other);

  sky::RewardedVideoAd* rewardBasedVideo = nullptr;  ///< the network's rewarded video, once requested
  /// The live manager; null when none exists or it was destroyed.
  static inline sky::Ref<AdsManager> Instance;
  std::shared_ptr<sky::InterstitialAd> interstitial;       ///< shown at the game's ad points
  std::shared_ptr<sky::InterstitialAd> Videointerstitial;  ///< the video ad unit's interstitial
  std::shared_ptr<sky::BannerView> bannerView;             ///< the top banner
  std::shared_ptr<sky::BannerView> bannerView2;            ///< the rectangle banner, bottom left
  static inline bool BannerAtLeft = false;                 ///< set at initialisation; nothing reads it
  bool showAdmobInsterstitial = false;  ///< show an interstitial as soon as one loads (shared by both)
  std::string rewardedVideoID;          ///< ad unit of the last rewarded-video request, for reloads

  /// Set by the gameplay folder: grants the continue of the ride (GameController.Watch_video_yes
  /// on the live controller, skipped when there is none). Runs on the main thread, once per
  /// rewarded video watched to the end.
  static inline std::function<void()> onRewardedVideoFinished;
  /// Set by the gameplay folder: a rewarded video asked for ended without paying (closed early,
  /// failed, or none to show), so the continue offer's countdown runs on. Main thread.
  static inline std::function<void()> onRewardedVideoSkipped;

  /// The live manager of `engine`: the instance, else the one in the loaded scenes, which then
  /// becomes the instance and survives scene loads. Null when there is none.
  static AdsManager* live(sky::Engine& engine);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void initAdmobBanner(const std::string& admobID);
  void initAdmobBanner2(const std::string& admobID);
  void showBanner();
  void hideBanner();
  void showRectBanner();
  void hideRectBanner();
  void initAdmobInterstitial(const std::string& interstitialID);
  void initAdmobVideoInterstitial(const std::string& interstitialID);
  void requestInterstitial();
  void requestVideoInterstitial();
  void ShowInterstitail();
  void ShowVideoInterstitail();
  void HideAdmobInterstitial();
  void admobClosed();
  void RequestRewardBasedVideo(const std::string& rewardedID);
  sky::AdRequest createAdRequest();
  void ShowRewardBasedVideo();
  void InitOrteladd(const std::string& id);
  void ShowOrtelADS();
  void showOrtel();
  void showOrtelAdmob();
  void Levelcomplete();
  void ShowRewardedOrtelADS();
  void InitAppLovin(const std::string& sdk_key);
  void LoadApLovinRewardedVideo();
  void onAppLovinEventReceived(const std::string& ev);

  /// Primary-network events waiting for the main thread.
  size_t pendingEvents() const { return queue_->pending(); }

  static void reflect(sky::Reflect<AdsManager>& r);

 private:
  struct OrtelResult;

  void becomeInstance();
  sky::AdNetworks* networks();
  /// Subscribes the closed and deferred-show handlers of one interstitial.
  void watchInterstitial(const std::shared_ptr<sky::InterstitialAd>& ad);
  void subscribeRewardedVideo(sky::RewardedVideoAd& video);
  /// A handler for an SDK thread: it only queues `job` for the main thread.
  template <class... Args, class F>
  std::function<void(Args...)> onMain(F job);
  void showDeferred(const std::weak_ptr<sky::InterstitialAd>& ad);
  void ortelFinished(sky::ShowResult result);
  void grantContinue();
  void rewardNotGiven();

  std::shared_ptr<sky::AdNetworks> networks_;
  std::shared_ptr<sky::MainThreadQueue> queue_ = std::make_shared<sky::MainThreadQueue>();
  std::shared_ptr<OrtelResult> ortelResult_;  // the result callback, made on first use and reused
  bool rewardedSubscribed_ = false;
  bool rewardedPaid_ = false;  // the primary video now playing has raised its reward
  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace ads
