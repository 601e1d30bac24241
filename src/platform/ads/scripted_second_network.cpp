// SPDX-License-Identifier: MIT
#include "platform/ads/scripted_second_network.h"

namespace sky {

namespace {
// Creates scripted ads through one helper, which makes the ad, sets its placement id and adds it
// to the list for its kind. List and caller share the same object, so a test can drive exactly the
// ad the caller received.
template <class T>
std::shared_ptr<T> made(std::vector<std::shared_ptr<T>>& list, const std::string& placementId) {
  auto ad = std::make_shared<T>();
  ad->placementId = placementId;
  list.push_back(ad);
  return ad;
}
}  // namespace

std::shared_ptr<SecondBannerView> ScriptedSecondNetwork::createBanner(const std::string& placementId) {
  return made(banners, placementId);
}

std::shared_ptr<SecondRewardedVideo> ScriptedSecondNetwork::createRewardedVideo(const std::string& placementId) {
  return made(rewardedVideos, placementId);
}

std::shared_ptr<SecondInterstitial> ScriptedSecondNetwork::createInterstitial(const std::string& placementId) {
  return made(interstitials, placementId);
}

}  // namespace sky
