// SPDX-License-Identifier: MIT
#include "platform/ads/local_video_ad_service.h"

#include "platform/ads/house_ad.h"
#include "platform/core/engine.h"

namespace sky {

// Runs a cycle of fetch, ready, playing and fetch again. Nothing is fetched until initialize()
// starts the first load; update() then draws for fill, and a show takes the ready ad. The end of
// that ad starts the next fetch, so at most one ad is held at a time.
LocalVideoAdService::LocalVideoAdService(Engine& engine, LocalAdConfig config)
    : engine_(engine), config_(config), rng_(config.seed + 1) {}

void LocalVideoAdService::initialize(const std::string& gameId) {
  if (initialized_) return;
  initialized_ = true;
  gameId_ = gameId;
  fetch_.start(config_.loadDelaySeconds);
}

void LocalVideoAdService::update(float realSeconds) {
  if (!fetch_.tick(realSeconds)) return;
  // With a fill rate of 0.25, a draw of 0.1 makes an ad ready and 0.6 restarts the delay; a rate
  // of 0 never fills.
  ready_ = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < config_.fillRate;
  if (!ready_) fetch_.start(config_.loadDelaySeconds);  // no fill: try again later, as the service does
}

void LocalVideoAdService::show() {
  if (ready_ && !playing_) play("video", nullptr, false);
}

void LocalVideoAdService::show(const std::string& placement, const ShowOptions& options) {
  if (!ready_ || playing_) {
    if (options.resultCallback) options.resultCallback(ShowResult::Failed);
    return;
  }
  play(placement, options.resultCallback, true);
}

void LocalVideoAdService::play(const std::string& placement, std::function<void(ShowResult)> callback,
                               bool rewarded) {
  ready_ = false;
  playing_ = true;
  HouseAdContent content;
  // Only the rewarded video is a countdown, because it pays; the ad points get a short still.
  if (!rewarded && config_.content) config_.content(content);
  content.adUnit = gameId_ + " / " + placement;
  auto ended = [this, alive = std::weak_ptr<int>(alive_), callback = std::move(callback)](bool watched) {
    // Checked before any member is touched, because `this` dangles once the service is destroyed.
    if (alive.expired()) return;
    playing_ = false;
    // State is settled before the callback runs, so a handler already sees playback over and the
    // next fetch under way.
    fetch_.start(config_.loadDelaySeconds);
    if (callback) callback(watched ? ShowResult::Finished : ShowResult::Skipped);
  };
  if (rewarded) openHouseAd(engine_, content, config_.videoSeconds, std::move(ended));
  else openHouseAd(engine_, content, 0.0f, std::move(ended), config_.stillAdSeconds);
}

}  // namespace sky
