// SPDX-License-Identifier: MIT
#pragma once
// The ad SDKs one engine talks to. They live in the engine's persistent scene
// as a scene system, so they last as long as the engine, are pumped once a
// frame on the main thread, and two engines in one test stay apart.
#include <memory>

#include "platform/ads/primary_network.h"
#include "platform/ads/second_network.h"
#include "platform/ads/video_ad_service.h"
#include "platform/core/scene.h"

namespace sky {

class Engine;

struct AdNetworks {
  std::shared_ptr<PrimaryNetwork> primary;
  std::shared_ptr<VideoAdService> video;
  std::shared_ptr<SecondNetwork> second;
};

/// Scene system of the persistent scene that owns the networks and pumps them.
class AdSystem : public SceneSystem {
 public:
  AdSystem(Engine& engine, std::shared_ptr<AdNetworks> networks)
      : engine_(engine), networks_(std::move(networks)) {}
  void beginFrame() override;
  const std::shared_ptr<AdNetworks>& networks() const { return networks_; }

 private:
  Engine& engine_;
  std::shared_ptr<AdNetworks> networks_;
};

/// Gives `engine` its ad networks (once; a second call replaces the first set).
void installAds(Engine& engine, AdNetworks networks);
/// The engine's networks, or null when none were installed.
std::shared_ptr<AdNetworks> adNetworks(Engine& engine);

}  // namespace sky
