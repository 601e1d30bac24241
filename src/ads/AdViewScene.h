// SPDX-License-Identifier: MIT
#pragma once
// The menu's banner from the second network: loaded on request, shown once loaded.
#include <memory>
#include <string>

#include "platform/ads/second_network.h"
#include "platform/core/behaviour.h"

namespace ads {

class AdViewScene : public sky::Behaviour {
 public:
  AdViewScene() = default;
  AdViewScene(const AdViewScene& other) : sky::Behaviour(other), placementId(other.placementId) {}

  std::string placementId;  ///< the second network's banner placement (scene value)
  static inline sky::Ref<AdViewScene> Instance;

  void Awake() override;
  void OnDestroy() override;
  /// Drops the previous banner, creates one for the placement and shows it once it has loaded.
  void LoadBanner();

  static void reflect(sky::Reflect<AdViewScene>& r) {
    SKY_FIELD(r, placementId);
    r.op("LoadBanner", &AdViewScene::LoadBanner);
  }

 private:
  std::shared_ptr<sky::SecondBannerView> adView_;
};

}  // namespace ads
