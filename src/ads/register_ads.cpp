// SPDX-License-Identifier: MIT
#include "ads/register_ads.h"

#include "ads/AdViewScene.h"
#include "ads/AdsManager.h"
#include "ads/InterstitialAdScene.h"
#include "ads/RewardedVideoAdScene.h"
#include "ads/adInitialize.h"

namespace ads {

// Adds the five ad behaviours under fixed string names, which do not follow a rename of the C++
// class.
void registerAdsTypes(sky::TypeRegistry& types) {
  types.add<AdsManager>("AdsManager");
  types.add<adInitialize>("adInitialize");
  types.add<AdViewScene>("AdViewScene");
  types.add<RewardedVideoAdScene>("RewardedVideoAdScene");
  types.add<InterstitialAdScene>("InterstitialAdScene");
}

}  // namespace ads
