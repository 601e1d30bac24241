// SPDX-License-Identifier: MIT
#include "ads/adInitialize.h"

#include "ads/AdsManager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace ads {

// Passes the scene's ad unit ids and the buttons' requests to the manager, which is looked up
// through AdsManager::live for each operation instead of being stored; without one, nothing is
// forwarded. Awake alone runs the full set-up, guarded by a static flag that outlives the menu
// scene.
AdsManager* adInitialize::manager() { return AdsManager::live(engine()); }

void adInitialize::Awake() {
  // Ahead of the once-only check, so a time scale changed elsewhere is reset on each menu load and
  // Instance points to the newest behaviour.
  time().timeScale = 1.0f;
  Instance.reset(this);
  if (!initializeOnce) return;
  initializeOnce = false;  // however often the menu loads, the networks start once
  AdsManager::BannerAtLeft = true;
  AdsManager* m = manager();
  if (!m) return;
  m->initAdmobBanner(BannerId);
  m->initAdmobBanner2(RectBannerId);
  m->initAdmobInterstitial(InterstitialId);
  m->initAdmobVideoInterstitial(VideoInterstitialId);
  m->RequestRewardBasedVideo(admobRewardedVideo);
  m->InitOrteladd(ortelid);
}

void adInitialize::hideInterstitial() {
  if (auto* m = manager()) m->HideAdmobInterstitial();
}

void adInitialize::requestAdmobRewarded() {
  if (auto* m = manager()) m->RequestRewardBasedVideo(admobRewardedVideo);
}

void adInitialize::showAdmobRewarded() {
  if (auto* m = manager()) m->ShowRewardBasedVideo();
}

// Both spellings are registered as operations, so a button bound to either takes the same path.
void adInitialize::Showadmobrewarded() { showAdmobRewarded(); }

void adInitialize::showAdmobBanner() {
  if (auto* m = manager()) m->showBanner();
}

void adInitialize::hideAdmobBanner() {
  if (auto* m = manager()) m->hideBanner();
}

void adInitialize::showAdmobInterstitial() {
  if (auto* m = manager()) m->ShowInterstitail();
}

void adInitialize::showAdmobVideoInterstitial() {
  if (auto* m = manager()) m->ShowVideoInterstitail();
}

void adInitialize::showOrtelAD() {
  if (auto* m = manager()) m->ShowOrtelADS();
}

void adInitialize::showRewardedOrtelAD() {
  if (auto* m = manager()) m->ShowRewardedOrtelADS();
}

void adInitialize::showTestSuite() {}

}  // namespace ads
