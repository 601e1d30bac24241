// SPDX-License-Identifier: MIT
#include "platform/ads/register_platform_ads.h"

#include "platform/ads/house_ad.h"
#include "platform/ads/local_primary_network.h"
#include "platform/ads/local_second_network.h"
#include "platform/ads/local_video_ad_service.h"
#include "platform/core/reflect.h"

namespace sky {

// Registers the house-ad overlay type by name and builds the set of local networks, all on the
// same engine and settings.
void registerPlatformAdsTypes(TypeRegistry& types) { types.add<HouseAdOverlay>("HouseAdOverlay"); }

AdNetworks makeLocalAdNetworks(Engine& engine, const LocalAdConfig& config) {
  AdNetworks n;
  // The constructors take the config by value, so later changes to the caller's object do not
  // reach the networks.
  n.primary = std::make_shared<LocalPrimaryNetwork>(engine, config);
  n.video = std::make_shared<LocalVideoAdService>(engine, config);
  n.second = std::make_shared<LocalSecondNetwork>(engine, config);
  return n;
}

}  // namespace sky
