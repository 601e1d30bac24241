// SPDX-License-Identifier: MIT
#include "ads/InterstitialAdScene.h"

#include <spdlog/spdlog.h>

#include "ads/AdsManager.h"
#include "ads/second_network_scenes.h"

namespace ads {

// Keeps one interstitial at a time: Awake gets the network started ahead of the first request, a
// load disposes the previous ad before replacing it, and showing takes a separate call once
// loading has succeeded.
void InterstitialAdScene::Awake() {
  Instance.reset(this);
  secondNetwork(engine());
}

void InterstitialAdScene::OnDestroy() {
  if (interstitial_) interstitial_->dispose();
  interstitial_.reset();
}

void InterstitialAdScene::LoadInterstitial() {
  auto* network = secondNetwork(engine());
  if (!network) return;
  if (interstitial_) interstitial_->dispose();
  interstitial_ = network->createInterstitial(placementId);
  // The ad stores its own handlers, so onClosed captures it weakly; a strong pointer would keep
  // the ad alive through itself.
  std::weak_ptr<sky::SecondInterstitial> weak = interstitial_;
  sky::Engine* e = &engine();
  interstitial_->onLoaded.subscribe([] { spdlog::debug("Interstitial ad loaded."); });
  // Captures the engine, not this behaviour, and looks the manager up only when a load fails.
  interstitial_->onError.subscribe([e](const std::string& message) {
    spdlog::debug("Interstitial ad failed to load: {}", message);
    if (auto* manager = AdsManager::live(*e)) manager->ShowInterstitail();
  });
  interstitial_->onClosed.subscribe([weak] {
    if (auto ad = weak.lock()) ad->dispose();
  });
  interstitial_->load();
}

void InterstitialAdScene::ShowInterstitial() {
  if (interstitial_ && interstitial_->isLoaded()) interstitial_->show();
}

}  // namespace ads
