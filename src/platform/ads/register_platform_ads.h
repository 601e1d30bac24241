// SPDX-License-Identifier: MIT
#pragma once
// Ad components the engine registers and the local networks to install.
#include "platform/ads/ad_networks.h"
#include "platform/ads/local_ad_config.h"

namespace sky {

class Engine;
class TypeRegistry;

/// Registers the house-ad overlay (its close button is a binding by name).
void registerPlatformAdsTypes(TypeRegistry& types);
/// The three networks served locally with house ads.
AdNetworks makeLocalAdNetworks(Engine& engine, const LocalAdConfig& config = {});

}  // namespace sky
