// SPDX-License-Identifier: MIT
#include "ads/RewardedVideoAdScene.h"

#include <spdlog/spdlog.h>

#include "ads/second_network_scenes.h"

namespace ads {

// Holds one rewarded video at a time, from the network that Awake starts. A load disposes the
// previous video, subscribes the handlers and only then starts loading, so that an early event is
// not missed. Closing the video disposes it, as destroying the behaviour does.
void RewardedVideoAdScene::Awake() {
  ins.reset(this);
  secondNetwork(engine());
}

void RewardedVideoAdScene::OnDestroy() {
  if (rewardedVideo_) rewardedVideo_->dispose();
  rewardedVideo_.reset();
}

void RewardedVideoAdScene::LoadRewardedVideo() {
  auto* network = secondNetwork(engine());
  if (!network) return;
  if (rewardedVideo_) rewardedVideo_->dispose();
  rewardedVideo_ = network->createRewardedVideo(placementId);
  std::weak_ptr<sky::SecondRewardedVideo> weak = rewardedVideo_;
  rewardedVideo_->onLoaded.subscribe([] { spdlog::debug("Rewarded video ad loaded."); });
  rewardedVideo_->onError.subscribe(
      [](const std::string& message) { spdlog::debug("Rewarded video ad failed to load: {}", message); });
  rewardedVideo_->onCompleted.subscribe([] { spdlog::debug("Rewarded video ad completed."); });
  // Weak, because the video stores this handler and a strong capture would keep it alive.
  rewardedVideo_->onClosed.subscribe([weak] {
    spdlog::debug("Rewarded video ad closed.");
    if (auto video = weak.lock()) video->dispose();
  });
  rewardedVideo_->load();
}

}  // namespace ads
