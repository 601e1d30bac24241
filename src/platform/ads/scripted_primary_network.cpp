// SPDX-License-Identifier: MIT
#include "platform/ads/scripted_primary_network.h"

namespace sky {

// Turns a test's script calls into ad events on the network's SDK thread. Loads are only recorded;
// an outcome comes when the test calls for one. Calls that change the loaded flag do so first,
// then pass the event to onSdkThread(), which blocks until the handlers have run.
void ScriptedBanner::finishLoad() {
  network.onSdkThread([this] { onAdLoaded.raise(); });
}

void ScriptedInterstitial::show() {
  if (!loaded) return;
  loaded = false;
  ++shows;
}

void ScriptedInterstitial::finishLoad() {
  // Set before the event crosses threads, so a handler that asks isLoaded() gets true.
  loaded = true;
  network.onSdkThread([this] { onAdLoaded.raise(); });
}

void ScriptedInterstitial::failLoad(const std::string& message) {
  loaded = false;
  network.onSdkThread([this, message] { onAdFailedToLoad.raise(message); });
}

void ScriptedInterstitial::close() {
  network.onSdkThread([this] { onAdClosed.raise(); });
}

void ScriptedRewardedVideo::loadAd(const AdRequest&, const std::string& adUnitId) {
  loadedUnits.push_back(adUnitId);
}

void ScriptedRewardedVideo::show() {
  if (!loaded) return;
  // One finished load allows one counted show.
  loaded = false;
  ++shows;
}

void ScriptedRewardedVideo::finishLoad() {
  loaded = true;
  network.onSdkThread([this] { onAdLoaded.raise(); });
}

void ScriptedRewardedVideo::failLoad(const std::string& message) {
  loaded = false;
  network.onSdkThread([this, message] { onAdFailedToLoad.raise(message); });
}

void ScriptedRewardedVideo::watchToEnd() {
  // All four events go in one job, so a single call delivers the whole sequence in order.
  network.onSdkThread([this] {
    onAdOpening.raise();
    onAdStarted.raise();
    onAdRewarded.raise(Reward{"continue", 1});
    onAdClosed.raise();
  });
}

void ScriptedRewardedVideo::leaveEarly() {
  network.onSdkThread([this] {
    onAdOpening.raise();
    onAdStarted.raise();
    onAdClosed.raise();
  });
}

std::shared_ptr<BannerView> ScriptedPrimaryNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                                 AdPosition position) {
  // The list shares ownership, so the ad outlives the caller's handle and the test can still raise
  // its events.
  banners.push_back(std::make_shared<ScriptedBanner>(*this, adUnitId, size, position));
  return banners.back();
}

std::shared_ptr<InterstitialAd> ScriptedPrimaryNetwork::createInterstitial(const std::string& adUnitId) {
  interstitials.push_back(std::make_shared<ScriptedInterstitial>(*this, adUnitId));
  return interstitials.back();
}

}  // namespace sky
