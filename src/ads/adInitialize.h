// SPDX-License-Identifier: MIT
#pragma once
// The menu scene's ad set-up: holds the ad unit ids set in the scene and
// initialises the ad manager once per process; its operations are bound to
// buttons and forward to the live manager.
#include <string>

#include "platform/core/behaviour.h"

namespace ads {

class AdsManager;

class adInitialize : public sky::Behaviour {
 public:
  std::string BannerId;             ///< primary network: top banner unit
  std::string RectBannerId;         ///< primary network: rectangle banner unit
  std::string InterstitialId;       ///< primary network: interstitial unit
  std::string VideoInterstitialId;  ///< primary network: video interstitial unit
  std::string admobRewardedVideo;   ///< primary network: rewarded video unit
  std::string FbBanner;             ///< second network's ids; nothing reads them
  std::string FbInterstitial;
  std::string FbRewardedvideo;
  std::string ortelid;              ///< the video ad service's game id
  /// True when the process starts; the first menu load clears it.
  static inline bool initializeOnce = true;
  /// The live set-up behaviour.
  static inline sky::Ref<adInitialize> Instance;

  void Awake() override;

  void hideInterstitial();
  void requestAdmobRewarded();
  void showAdmobRewarded();
  void Showadmobrewarded();
  void showAdmobBanner();
  void hideAdmobBanner();
  void showAdmobInterstitial();
  void showAdmobVideoInterstitial();
  void showOrtelAD();
  void showRewardedOrtelAD();
  void showTestSuite();

  static void reflect(sky::Reflect<adInitialize>& r) {
    r.field("BannerId", &adInitialize::BannerId)
        .field("RectBannerId", &adInitialize::RectBannerId)
        .field("InterstitialId", &adInitialize::InterstitialId)
        .field("VideoInterstitialId", &adInitialize::VideoInterstitialId)
        .field("admobRewardedVideo", &adInitialize::admobRewardedVideo)
        .field("FbBanner", &adInitialize::FbBanner)
        .field("FbInterstitial", &adInitialize::FbInterstitial)
        .field("FbRewardedvideo", &adInitialize::FbRewardedvideo)
        .field("ortelid", &adInitialize::ortelid)
        .op("hideInterstitial", &adInitialize::hideInterstitial)
        .op("requestAdmobRewarded", &adInitialize::requestAdmobRewarded)
        .op("showAdmobRewarded", &adInitialize::showAdmobRewarded)
        .op("Showadmobrewarded", &adInitialize::Showadmobrewarded)
        .op("showAdmobBanner", &adInitialize::showAdmobBanner)
        .op("hideAdmobBanner", &adInitialize::hideAdmobBanner)
        .op("showAdmobInterstitial", &adInitialize::showAdmobInterstitial)
        .op("showAdmobVideoInterstitial", &adInitialize::showAdmobVideoInterstitial)
        .op("showOrtelAD", &adInitialize::showOrtelAD)
        .op("showRewardedOrtelAD", &adInitialize::showRewardedOrtelAD)
        .op("showTestSuite", &adInitialize::showTestSuite);
  }

 private:
  AdsManager* manager();
};

}  // namespace ads
