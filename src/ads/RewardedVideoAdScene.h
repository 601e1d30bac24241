// SPDX-License-Identifier: MIT
#pragma once
// The menu's rewarded video from the second network: loaded on request; its
// events are only logged and nothing shows it, so it grants nothing.
#include <memory>
#include <string>

#include "platform/ads/second_network.h"
#include "platform/core/behaviour.h"

namespace ads {

class RewardedVideoAdScene : public sky::Behaviour {
 public:
  RewardedVideoAdScene() = default;
  RewardedVideoAdScene(const RewardedVideoAdScene& other) : sky::Behaviour(other), placementId(other.placementId) {}

  std::string placementId;  ///< the second network's rewarded placement (scene value)
  static inline sky::Ref<RewardedVideoAdScene> ins;

  void Awake() override;
  void OnDestroy() override;
  /// Creates a rewarded video for the placement and loads it.
  void LoadRewardedVideo();

  static void reflect(sky::Reflect<RewardedVideoAdScene>& r) {
    SKY_FIELD(r, placementId);
    r.op("LoadRewardedVideo", &RewardedVideoAdScene::LoadRewardedVideo);
  }

 private:
  std::shared_ptr<sky::SecondRewardedVideo> rewardedVideo_;
};

}  // namespace ads
