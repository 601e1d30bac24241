// SPDX-License-Identifier: MIT
#include "platform/ads/ad_networks.h"

#include "platform/core/engine.h"

namespace sky {

// Keeps one set of ad networks per engine. Installing registers a factory that builds the owning
// system for the persistent scene; later lookups go through that scene, and the system passes real
// frame time to each network present.
const char* showResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

void AdSystem::beginFrame() {
  // Real time: ads play at their own pace while the game is nearly stopped.
  float dt = engine_.time().unscaledDeltaTime;
  if (networks_->primary) networks_->primary->update(dt);
  if (networks_->video) networks_->video->update(dt);
  if (networks_->second) networks_->second->update(dt);
}

void installAds(Engine& engine, AdNetworks networks) {
  // The new set is moved into the existing object, so holders of the shared pointer see the
  // replacement too.
  if (auto* existing = engine.persistent().system<AdSystem>()) {
    *existing->networks() = std::move(networks);
    return;
  }
  auto shared = std::make_shared<AdNetworks>(std::move(networks));
  engine.addSceneSystem([&engine, shared](Scene& scene) -> std::unique_ptr<SceneSystem> {
    // The factory is offered other scenes as well; null there keeps the networks from being pumped
    // twice.
    if (&scene != &engine.persistent()) return nullptr;
    return std::make_unique<AdSystem>(engine, shared);
  });
}

std::shared_ptr<AdNetworks> adNetworks(Engine& engine) {
  if (auto* system = engine.persistent().system<AdSystem>()) return system->networks();
  return nullptr;
}

}  // namespace sky
