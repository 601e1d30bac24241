// SPDX-License-Identifier: MIT
#include "platform/ads/local_primary_network.h"

#include <mutex>
#include <random>

#include "platform/ads/house_ad.h"
#include "platform/ads/sdk_thread.h"
#include "platform/core/engine.h"

namespace sky {

struct LocalPrimaryNetwork::Core {
  Core(Engine& e, LocalAdConfig c) : engine(e), config(c), rng(c.seed) {}
  Engine& engine;
  LocalAdConfig config;
  std::mt19937 rng;  // worker thread only
  SdkThread worker;  // last: stops first, before the members its jobs use

  /// Draws whether a load brings an ad. Worker thread.
  bool fill() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < config.fillRate; }

  /// Runs `job` on the worker after `delaySeconds`: in real time, or counted in frames (main
  /// thread), then run to its end before the frame goes on, so its events land in that frame.
  void later(std::function<void()> job, float delaySeconds) {
    if (!config.countFrames) {
      worker.post(std::move(job), delaySeconds);
      return;
    }
    if (delaySeconds <= 0.0f) worker.runAndWait(std::move(job));
    else frameJobs.push_back({framesFor(delaySeconds), std::move(job)});
  }
  /// Main thread, once a frame: runs the frame-counted jobs that fall due.
  void tickFrames() {
    for (size_t k = 0; k < frameJobs.size();) {
      if (--frameJobs[k].first > 0) {
        ++k;
        continue;
      }
      auto job = std::move(frameJobs[k].second);
      frameJobs.erase(frameJobs.begin() + static_cast<long>(k));
      worker.runAndWait(std::move(job));
    }
  }
  HouseAdContent content(const std::string& unit) {
    HouseAdContent c;
    if (config.content) config.content(c);
    c.adUnit = unit;
    return c;
  }
  std::vector<std::pair<long, std::function<void()>>> frameJobs;  // main thread
};

namespace {

using Core = LocalPrimaryNetwork::Core;
constexpr const char* kNoFill = "No fill";

// Load state shared by the worker (outcome) and the main thread (show).
class LoadState {
 public:
  enum class Phase { Empty, Loading, Loaded, Showing };
  /// Starts a load; returns its number, which a later load makes stale.
  long begin() {
    std::lock_guard lock(mutex_);
    phase_ = Phase::Loading;
    return ++generation_;
  }
  /// Settles load `number`; false when a newer load or a show replaced it.
  bool settle(long number, bool filled) {
    std::lock_guard lock(mutex_);
    if (number != generation_ || phase_ != Phase::Loading) return false;
    phase_ = filled ? Phase::Loaded : Phase::Empty;
    return true;
  }
  /// Takes the loaded ad for a show; false when none is loaded.
  bool take() {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Loaded) return false;
    phase_ = Phase::Showing;
    return true;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Showing) phase_ = Phase::Empty;
  }
  bool loaded() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Loaded;
  }

 private:
  mutable std::mutex mutex_;
  Phase phase_ = Phase::Empty;
  long generation_ = 0;
};

// Posts a load to the worker; on its outcome raises loaded or failed there.
template <class Ad>
void scheduleLoad(const std::shared_ptr<Core>& core, const std::shared_ptr<Ad>& ad, LoadState& state) {
  long number = state.begin();
  std::weak_ptr<Ad> weak = ad;
  core->later(
      [core = core.get(), weak, number] {
        auto self = weak.lock();
        if (!self) return;
        bool filled = core->fill();
        if (!self->state.settle(number, filled)) return;
        if (filled) self->onAdLoaded.raise();
        else self->onAdFailedToLoad.raise(kNoFill);
      },
      core->config.loadDelaySeconds);
}

class LocalBanner : public BannerView, public std::enable_shared_from_this<LocalBanner> {
 public:
  LocalBanner(std::shared_ptr<Core> core, std::string unit, AdSize size, AdPosition position)
      : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}
  ~LocalBanner() override { removeHouseAd(view_); }

  void loadAd(const AdRequest&) override { scheduleLoad(core_, shared_from_this(), state); }
  void show() override { wanted_ = true; }
  void hide() override { wanted_ = false; }

  /// Main thread: shows the strip while it is wanted and an ad has loaded.
  void sync() {
    bool visible = wanted_ && state.loaded();
    if (visible && !view_) view_.reset(makeHouseBanner(core_->engine, {.adUnit = unit_}, size_, position_));
    if (GameObject* g = view_.get(); g && g->activeSelf() != visible) g->setActive(visible);
  }

  LoadState state;

 private:
  std::shared_ptr<Core> core_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  bool wanted_ = false;  // main thread
  Ref<GameObject> view_;
};

class LocalInterstitial : public InterstitialAd, public std::enable_shared_from_this<LocalInterstitial> {
 public:
  LocalInterstitial(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}

  void loadAd(const AdRequest&) override { scheduleLoad(core_, shared_from_this(), state); }
  bool isLoaded() const override { return state.loaded(); }
  void show() override {
    if (!state.take()) return;
    std::weak_ptr<LocalInterstitial> weak = shared_from_this();
    openHouseAd(core_->engine, core_->content(unit_), 0.0f, [weak](bool) {
      auto self = weak.lock();
      if (!self) return;
      self->state.reset();
      self->core_->later([weak] {
        if (auto s = weak.lock()) s->onAdClosed.raise();
      }, 0.0f);
    }, core_->config.stillAdSeconds);
  }

  LoadState state;

 private:
  std::shared_ptr<Core> core_;
  std::string unit_;
};

class LocalRewardedVideo : public RewardedVideoAd, public std::enable_shared_from_this<LocalRewardedVideo> {
 public:
  explicit LocalRewardedVideo(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  void loadAd(const AdRequest&, const std::string& adUnitId) override {
    unit_ = adUnitId;
    scheduleLoad(core_, shared_from_this(), state);
  }
  bool isLoaded() const override { return state.loaded(); }
  void show() override {
    if (!state.take()) return;
    std::weak_ptr<LocalRewardedVideo> weak = shared_from_this();
    core_->later([weak] {
      if (auto s = weak.lock()) s->onAdOpening.raise(), s->onAdStarted.raise();
    }, 0.0f);
    openHouseAd(core_->engine, {.adUnit = unit_}, core_->config.videoSeconds, [weak](bool watched) {
      auto self = weak.lock();
      if (!self) return;
      self->state.reset();
      self->core_->later([weak, watched] {
        auto s = weak.lock();
        if (!s) return;
        if (watched) s->onAdRewarded.raise(Reward{"continue", 1});
        s->onAdClosed.raise();
      }, 0.0f);
    });
  }

  LoadState state;

 private:
  std::shared_ptr<Core> core_;
  std::string unit_;  // main thread
};

}  // namespace

LocalPrimaryNetwork::LocalPrimaryNetwork(Engine& engine, LocalAdConfig config)
    : core_(std::make_shared<Core>(engine, config)), rewarded_(std::make_shared<LocalRewardedVideo>(core_)) {}

LocalPrimaryNetwork::~LocalPrimaryNetwork() = default;

std::shared_ptr<BannerView> LocalPrimaryNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                              AdPosition position) {
  auto banner = std::make_shared<LocalBanner>(core_, adUnitId, size, position);
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> LocalPrimaryNetwork::createInterstitial(const std::string& adUnitId) {
  return std::make_shared<LocalInterstitial>(core_, adUnitId);
}

RewardedVideoAd& LocalPrimaryNetwork::rewardedVideo() { return *rewarded_; }

void LocalPrimaryNetwork::update(float) {
  core_->tickFrames();
  for (auto& w : banners_)
    if (auto b = w.lock()) static_cast<LocalBanner&>(*b).sync();
}

std::thread::id LocalPrimaryNetwork::eventThread() const { return core_->worker.id(); }

}  // namespace sky
