// SPDX-License-Identifier: MIT
#include "platform/ads/local_second_network.h"

#include "platform/ads/house_ad.h"
#include "platform/core/engine.h"

namespace sky {

namespace {

using Context = LocalSecondNetwork::Context;
// Passed to onError when the fill draw fails.
constexpr const char* kNoFill = "No fill";

// Load bookkeeping common to the three kinds: the pending load and whether it filled.
struct LoadSlot {
  PendingLoad pending;
  // True from a filled load until the next load starts. A full-screen show also clears it; a
  // banner show leaves it set.
  bool loaded = false;
  bool disposed = false;

  // A new load gives up the ad already held: loaded drops at once, so show() does nothing until
  // the new load has filled.
  void start(Context& c) {
    if (disposed) return;
    loaded = false;
    pending.start(c.config.loadDelaySeconds);
  }
  /// On the tick a load falls due: raises loaded or error.
  void tick(Context& c, float dt, AdEvent<>& onLoaded, AdEvent<const std::string&>& onError) {
    if (!pending.tick(dt) || disposed) return;
    // Stored before either event goes out, so an onLoaded handler that calls show() straight away
    // finds the ad ready.
    loaded = c.fill();
    if (loaded) onLoaded.raise();
    else onError.raise(kNoFill);
  }
};

class LocalSecondBanner : public SecondBannerView, public LocalSecondNetwork::Ad {
 public:
  LocalSecondBanner(std::shared_ptr<Context> c, std::string placement)
      : context_(std::move(c)), placement_(std::move(placement)) {}
  ~LocalSecondBanner() override { removeHouseAd(view_); }

  void load() override { slot_.start(*context_); }
  void show(AdPosition position) override {
    // Showing does not use up the load, so a banner can be shown again, for instance at another
    // position, until the next load or dispose.
    if (!slot_.loaded || slot_.disposed) return;
    removeHouseAd(view_);
    view_.reset(makeHouseBanner(context_->engine, {.adUnit = placement_}, AdSize::Banner, position));
    view_->setActive(true);
  }
  void dispose() override {
    // Disposal is final: nothing resets this flag, and later loads and shows return early on it.
    slot_.disposed = true;
    slot_.pending.cancel();
    removeHouseAd(view_);
  }
  void tick(float dt) override { slot_.tick(*context_, dt, onLoaded, onError); }

 private:
  std::shared_ptr<Context> context_;
  std::string placement_;
  LoadSlot slot_;
  Ref<GameObject> view_;
};

// Rewarded video and interstitial: a full-screen house ad, with or without a countdown.
template <class Base>
class LocalSecondFullScreen : public Base,
                              public LocalSecondNetwork::Ad,
                              public std::enable_shared_from_this<LocalSecondFullScreen<Base>> {
 public:
  LocalSecondFullScreen(std::shared_ptr<Context> c, std::string placement, bool video)
      : context_(std::move(c)), placement_(std::move(placement)), video_(video) {}

  void load() override { slot_.start(*context_); }
  bool isLoaded() const override { return slot_.loaded && !slot_.disposed; }
  void show() override {
    if (!isLoaded()) return;
    // Cleared before the ad opens, so one load gives one showing; a second show() stops at the
    // guard above until another load fills.
    slot_.loaded = false;
    // The callback holds only a weak reference, so an open house ad does not keep this object
    // alive; if it is gone when the ad ends, no event is raised. shared_from_this() needs a
    // shared_ptr owner, which the network's create methods provide through make_shared.
    std::weak_ptr<LocalSecondFullScreen> weak = this->shared_from_this();
    float seconds = video_ ? context_->config.videoSeconds : 0.0f;
    openHouseAd(context_->engine, {.adUnit = placement_}, seconds, [weak](bool watched) {
      if (auto self = weak.lock()) self->ended(watched);
    });
  }
  void dispose() override {
    slot_.disposed = true;
    slot_.pending.cancel();
  }
  void tick(float dt) override { slot_.tick(*context_, dt, this->onLoaded, this->onError); }

 private:
  void ended(bool watched);

  std::shared_ptr<Context> context_;
  std::string placement_;
  bool video_;
  LoadSlot slot_;
};

// Completed goes out before closed, so a handler of closed can already know whether the video was
// watched. A video left early raises closed alone.
template <>
void LocalSecondFullScreen<SecondRewardedVideo>::ended(bool watched) {
  if (watched) onCompleted.raise();
  onClosed.raise();
}

template <>
void LocalSecondFullScreen<SecondInterstitial>::ended(bool) {
  onClosed.raise();
}

}  // namespace

// The seed offset differs from the video service's, so the two do not repeat each other's fill
// draws: a seed of 7 gives 9 here and 8 there.
LocalSecondNetwork::LocalSecondNetwork(Engine& engine, LocalAdConfig config)
    : context_(std::make_shared<Context>(Context{engine, config, std::mt19937(config.seed + 2)})) {}

// Callers own the ads; the list only watches them through their Ad base, so T must derive from Ad.
// Expired entries are swept on each creation, which keeps the list from growing with dropped ads.
template <class T>
std::shared_ptr<T> LocalSecondNetwork::track(std::shared_ptr<T> ad) {
  std::erase_if(ads_, [](const auto& w) { return w.expired(); });
  ads_.push_back(std::static_pointer_cast<Ad>(ad));
  return ad;
}

std::shared_ptr<SecondBannerView> LocalSecondNetwork::createBanner(const std::string& placementId) {
  return track(std::make_shared<LocalSecondBanner>(context_, placementId));
}

std::shared_ptr<SecondRewardedVideo> LocalSecondNetwork::createRewardedVideo(const std::string& placementId) {
  return track(std::make_shared<LocalSecondFullScreen<SecondRewardedVideo>>(context_, placementId, true));
}

std::shared_ptr<SecondInterstitial> LocalSecondNetwork::createInterstitial(const std::string& placementId) {
  return track(std::make_shared<LocalSecondFullScreen<SecondInterstitial>>(context_, placementId, false));
}

void LocalSecondNetwork::update(float realSeconds) {
  // Copy: an event handler may create or drop ads.
  auto ads = ads_;
  // Locking keeps an ad alive through its own tick even if a handler drops the last outside
  // reference. One dropped earlier in the pass is skipped, and one created during it gets its
  // first tick on the next update.
  for (auto& w : ads)
    if (auto ad = w.lock()) ad->tick(realSeconds);
}

}  // namespace sky
