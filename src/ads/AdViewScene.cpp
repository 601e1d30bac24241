// SPDX-License-Identifier: MIT
#include "ads/AdViewScene.h"

#include <spdlog/spdlog.h>

#include "ads/second_network_scenes.h"

namespace ads {

namespace {
// Where the menu's banner sits; the layout keeps the bottom edge free for it.
constexpr sky::AdPosition kBannerPosition = sky::AdPosition::Bottom;
}  // namespace

void AdViewScene::Awake() {
  Instance.reset(this);
  secondNetwork(engine());
}

void AdViewScene::OnDestroy() {
  if (adView_) adView_->dispose();
  adView_.reset();
}

void AdViewScene::LoadBanner() {
  auto* network = secondNetwork(engine());
  if (!network) return;
  if (adView_) adView_->dispose();
  adView_ = network->createBanner(placementId);
  // The second network calls back on the main thread, and the view dies with this behaviour.
  std::weak_ptr<sky::SecondBannerView> weak = adView_;
  adView_->onLoaded.subscribe([weak] {
    spdlog::debug("Banner ad loaded.");
    if (auto view = weak.lock()) view->show(kBannerPosition);
  });
  adView_->onError.subscribe([](const std::string& message) { spdlog::debug("Banner ad failed to load: {}", message); });
  adView_->load();
}

}  // namespace ads
