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
    SKY_FIELD(r, BannerId);
    SKY_FIELD(r, RectBannerId);
    SKY_FIELD(r, InterstitialId);
    SKY_FIELD(r, VideoInterstitialId);
    SKY_FIELD(r, admobRewardedVideo);
    SKY_FIELD(r, FbBanner);
    SKY_FIELD(r, FbInterstitial);
    SKY_FIELD(r, FbRewardedvideo);
    SKY_FIELD(r, ortelid);
    r.op("hideInterstitial", &adInitialize::hideInterstitial);
    r.op("requestAdmobRewarded", &adInitialize::requestAdmobRewarded);
    r.op("showAdmobRewarded", &adInitialize::showAdmobRewarded);
    r.op("Showadmobrewarded", &adInitialize::Showadmobrewarded);
    r.op("showAdmobBanner", &adInitialize::showAdmobBanner);
    r.op("hideAdmobBanner", &adInitialize::hideAdmobBanner);
    r.op("showAdmobInterstitial", &adInitialize::showAdmobInterstitial);
    r.op("showAdmobVideoInterstitial", &adInitialize::showAdmobVideoInterstitial);
    r.op("showOrtelAD", &adInitialize::showOrtelAD);
    r.op("showRewardedOrtelAD", &adInitialize::showRewardedOrtelAD);
    r.op("showTestSuite", &adInitialize::showTestSuite);
  }

 private:
  AdsManager* manager();
};

}  // namespace ads
