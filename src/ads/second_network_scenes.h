// SPDX-License-Identifier: MIT
#pragma once
// Shared by the second network's menu behaviours.
#include "platform/ads/ad_networks.h"
#include "platform/core/engine.h"

namespace ads {

/// The engine's second network, started if it is not yet; null when none is installed.
inline sky::SecondNetwork* secondNetwork(sky::Engine& engine) {
  auto networks = sky::adNetworks(engine);
  sky::SecondNetwork* second = networks ? networks->second.get() : nullptr;
  if (second && !second->isInitialized()) second->initialize();
  return second;
}

}  // namespace ads
