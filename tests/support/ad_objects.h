// SPDX-License-Identifier: MIT
#pragma once
// The ad manager's objects as the menu scene holds them, with test unit ids:
// the set-up (adInitialize) at the root and the manager below it.
#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "platform/core/scene.h"

namespace skytest {

inline sky::GameObject* makeAdObjects(sky::Scene& scene) {
  sky::GameObject* root = scene.createObject("Ads");
  auto* setup = root->addComponent<ads::adInitialize>();
  setup->BannerId = "top-unit";
  setup->RectBannerId = "rect-unit";
  setup->InterstitialId = "inter-unit";
  setup->VideoInterstitialId = "video-inter-unit";
  setup->admobRewardedVideo = "rewarded-unit";
  setup->ortelid = "game-42";
  scene.createObject("AdsManager", root)->addComponent<ads::AdsManager>();
  return root;
}

}  // namespace skytest
