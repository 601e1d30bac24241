// SPDX-License-Identifier: MIT
#pragma once
// The second network's interstitial. Nothing in the game calls it; when its ad
// fails to load it falls back to the ad manager's interstitial.
#include <memory>
#include <string>

#include "platform/ads/second_network.h"
#include "platform/core/behaviour.h"

namespace ads {

class InterstitialAdScene : public sky::Behaviour {
 public:
  InterstitialAdScene() = default;
  InterstitialAdScene(const InterstitialAdScene& other) : sky::Behaviour(other), placementId(other.placementId) {}

  std::string placementId;  ///< the second network's interstitial placement (scene value)
  static inline sky::Ref<InterstitialAdScene> Instance;

  void Awake() override;
  void OnDestroy() override;
  /// Creates an interstitial for the placement and loads it.
  void LoadInterstitial();
  /// Shows the loaded interstitial; nothing when none is loaded.
  void ShowInterstitial();

  static void reflect(sky::Reflect<InterstitialAdScene>& r) {
    SKY_FIELD(r, placementId);
    r.op("LoadInterstitial", &InterstitialAdScene::LoadInterstitial);
    r.op("ShowInterstitial", &InterstitialAdScene::ShowInterstitial);
  }

 private:
  std::shared_ptr<sky::SecondInterstitial> interstitial_;
};

}  // namespace ads
