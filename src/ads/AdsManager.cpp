// SPDX-License-Identifier: MIT
#include "ads/AdsManager.h"

#include <spdlog/spdlog.h>

#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace ads {

using sky::AdPosition;
using sky::AdSize;

/// The video ad service's result callback, made once and reused for every rewarded show.
struct AdsManager::OrtelResult {
  // Only resultCallback is filled in, on the first rewarded show; it goes through the manager's
  // queue.
  sky::ShowOptions options;
};

// Copies the two settings only. Ads, subscriptions and the rest of the running state are not taken
// from the source, so a copy never undoes subscriptions it did not make.
AdsManager::AdsManager(const AdsManager& other)
    : sky::Behaviour(other),
      showAdmobInsterstitial(other.showAdmobInsterstitial),
      rewardedVideoID(other.rewardedVideoID) {}

// Each method is registered under its own C++ name, odd spellings included, so renaming one means
// changing its string too.
void AdsManager::reflect(sky::Reflect<AdsManager>& r) {
  // If this is already true when an interstitial loads, that ad shows without any Show call.
  SKY_FIELD(r, showAdmobInsterstitial);
  SKY_FIELD(r, rewardedVideoID);
  r.op("initAdmobBanner", &AdsManager::initAdmobBanner);
  r.op("initAdmobBanner2", &AdsManager::initAdmobBanner2);
  r.op("showBanner", &AdsManager::showBanner);
  r.op("hideBanner", &AdsManager::hideBanner);
  r.op("showRectBanner", &AdsManager::showRectBanner);
  r.op("hideRectBanner", &AdsManager::hideRectBanner);
  r.op("initAdmobInterstitial", &AdsManager::initAdmobInterstitial);
  r.op("initAdmobVideoInterstitial", &AdsManager::initAdmobVideoInterstitial);
  r.op("requestInterstitial", &AdsManager::requestInterstitial);
  r.op("requestVideoInterstitial", &AdsManager::requestVideoInterstitial);
  r.op("ShowInterstitail", &AdsManager::ShowInterstitail);
  r.op("ShowVideoInterstitail", &AdsManager::ShowVideoInterstitail);
  r.op("HideAdmobInterstitial", &AdsManager::HideAdmobInterstitial);
  r.op("admobClosed", &AdsManager::admobClosed);
  r.op("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo);
  r.op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo);
  r.op("InitOrteladd", &AdsManager::InitOrteladd);
  r.op("ShowOrtelADS", &AdsManager::ShowOrtelADS);
  r.op("showOrtel", &AdsManager::showOrtel);
  r.op("showOrtelAdmob", &AdsManager::showOrtelAdmob);
  r.op("Levelcomplete", &AdsManager::Levelcomplete);
  r.op("ShowRewardedOrtelADS", &AdsManager::ShowRewardedOrtelADS);
  r.op("InitAppLovin", &AdsManager::InitAppLovin);
  r.op("LoadApLovinRewardedVideo", &AdsManager::LoadApLovinRewardedVideo);
  r.op("onAppLovinEventReceived", &AdsManager::onAppLovinEventReceived);
}

// ---- Lifetime ----

AdsManager* AdsManager::live(sky::Engine& engine) {
  // Awake normally sets Instance. A caller that comes earlier finds the manager by search and
  // installs it here; Awake then finds itself current and does nothing more. The result is null
  // when no manager exists.
  if (AdsManager* m = Instance.get()) return m;
  AdsManager* found = engine.findObjectOfType<AdsManager>();
  if (found) found->becomeInstance();
  return found;
}

void AdsManager::becomeInstance() {
  Instance.reset(this);
  // Moving the tree out of a scene that is still waking would leave it never enabled,
  // so a manager that has not started yet moves in Start.
  if (started()) engine().dontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
  // The check keeps a duplicate, which Awake has already handed to destroy, from being made
  // persistent.
  if (Instance.get() == this) engine().dontDestroyOnLoad(gameObject());
}

void AdsManager::Awake() {
  AdsManager* current = Instance.get();
  if (!current) becomeInstance();
  else if (current != this) engine().destroy(&gameObject());  // a menu loaded again brings a second one
}

// Jobs posted through onMain run here, so ad events change the manager's state during its Update
// and not inside the network's callback.
void AdsManager::Update() { queue_->drain(); }

void AdsManager::OnDestroy() {
  // Events still in flight find a closed queue: a late callback does nothing.
  queue_->close();
  // Each entry undoes the subscriptions of one ad. Clearing the list afterwards means none is
  // undone twice.
  for (auto& undo : unsubscribe_) undo();
  unsubscribe_.clear();
}

// Looked up on first use and kept. A null result is not remembered, so the next call tries again;
// callers check both this pointer and the network they need.
sky::AdNetworks* AdsManager::networks() {
  if (!networks_) networks_ = sky::adNetworks(engine());
  return networks_.get();
}

// Wraps a job as an event handler that only posts it. The handler holds the queue itself, so it
// can still be called after the manager is gone; the job may use the manager because it runs only
// when Update drains the queue.
template <class... Args, class F>
std::function<void(Args...)> AdsManager::onMain(F job) {
  return [queue = queue_, job](Args... args) {
    // Arguments are stored as decayed copies, since the job runs after the event has returned: a
    // const std::string& is kept as a std::string and cannot dangle.
    queue->post([job, ... values = std::decay_t<Args>(args)] { job(values...); });
  };
}

// ---- Banners ----

void AdsManager::initAdmobBanner(const std::string& admobID) {
  auto* n = networks();
  if (!n || !n->primary) return;
  bannerView = n->primary->createBanner(admobID, AdSize::Banner, AdPosition::Top);
  bannerView->loadAd(createAdRequest());
  // Loading starts at once, but the banner stays hidden until showBanner asks for it.
  bannerView->hide();
}

void AdsManager::initAdmobBanner2(const std::string& admobID) {
  auto* n = networks();
  if (!n || !n->primary) return;
  bannerView2 = n->primary->createBanner(admobID, AdSize::MediumRectangle, AdPosition::BottomLeft);
  bannerView2->loadAd(createAdRequest());
  bannerView2->hide();
}

void AdsManager::showBanner() {
  if (bannerView) bannerView->show();
}

void AdsManager::hideBanner() {
  if (bannerView) bannerView->hide();
}

void AdsManager::showRectBanner() {
  if (bannerView2) bannerView2->show();
}

void AdsManager::hideRectBanner() {
  if (bannerView2) bannerView2->hide();
}

// ---- Interstitials ----

void AdsManager::watchInterstitial(const std::shared_ptr<sky::InterstitialAd>& ad) {
  // The ad stores these handlers, so a strong pointer captured in them would make the ad keep
  // itself alive.
  std::weak_ptr<sky::InterstitialAd> weak = ad;
  int closed = ad->onAdClosed.subscribe(onMain<>([this] { admobClosed(); }));
  int loaded = ad->onAdLoaded.subscribe(onMain<>([this, weak] { showDeferred(weak); }));
  unsubscribe_.push_back([weak, closed, loaded] {
    // An ad that has already been freed took its handlers with it, so there is nothing to undo.
    if (auto a = weak.lock()) a->onAdClosed.unsubscribe(closed), a->onAdLoaded.unsubscribe(loaded);
  });
}

void AdsManager::showDeferred(const std::weak_ptr<sky::InterstitialAd>& weak) {
  auto ad = weak.lock();
  // A stale loaded event (the ad was shown meanwhile) leaves the request for the next load.
  if (!showAdmobInsterstitial || !ad || !ad->isLoaded()) return;
  // One request shows one ad: the reload after closing also raises a loaded event, which then
  // finds the flag false and leaves the ad waiting.
  showAdmobInsterstitial = false;
  ad->show();
}

void AdsManager::initAdmobInterstitial(const std::string& interstitialID) {
  auto* n = networks();
  if (!n || !n->primary) return;
  interstitial = n->primary->createInterstitial(interstitialID);
  watchInterstitial(interstitial);  // before the load, so a quick load is not missed
  interstitial->loadAd(createAdRequest());
}

void AdsManager::initAdmobVideoInterstitial(const std::string& interstitialID) {
  auto* n = networks();
  if (!n || !n->primary) return;
  Videointerstitial = n->primary->createInterstitial(interstitialID);
  watchInterstitial(Videointerstitial);
  Videointerstitial->loadAd(createAdRequest());
}

void AdsManager::requestInterstitial() {
  if (interstitial) interstitial->loadAd(createAdRequest());
}

void AdsManager::requestVideoInterstitial() {
  if (Videointerstitial) Videointerstitial->loadAd(createAdRequest());
}

void AdsManager::ShowInterstitail() {
  if (!interstitial) return;
  if (interstitial->isLoaded()) {
    interstitial->show();
    return;
  }
  // Not ready, so the show is deferred: the flag is set, the load starts, and its loaded event
  // reaches showDeferred through the queue, which shows the ad on a later drain.
  showAdmobInsterstitial = true;
  requestInterstitial();
}

void AdsManager::ShowVideoInterstitail() {
  if (!Videointerstitial) return;
  if (Videointerstitial->isLoaded()) {
    Videointerstitial->show();
    return;
  }
  showAdmobInsterstitial = true;
  requestVideoInterstitial();
}

// Cancels a show still waiting for its load; an ad already on screen is not touched.
void AdsManager::HideAdmobInterstitial() { showAdmobInsterstitial = false; }

void AdsManager::admobClosed() {
  spdlog::debug("interstitial closed.");
  requestInterstitial();
}

// ---- Rewarded video, primary network ----

void AdsManager::subscribeRewardedVideo(sky::RewardedVideoAd& v) {
  // The ids are stored in subscription order, and the undo job below relies on it: ids[0] is
  // onAdLoaded, ids[5] is onAdClosed. A new event must be added at the same position in both.
  int ids[6] = {
      v.onAdLoaded.subscribe(onMain<>([] { spdlog::debug("HandleRewardBasedVideoLoaded event received."); })),
      v.onAdFailedToLoad.subscribe(onMain<const std::string&>([](const std::string& message) {
        spdlog::debug("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
      })),
      v.onAdOpening.subscribe(onMain<>([this] {
        // Each showing starts unpaid. Opened, rewarded, closed grants the continue once; opened,
        // closed without a reward reports it as not given.
        rewardedPaid_ = false;
        spdlog::debug("HandleRewardBasedVideoOpened event received");
      })),
      v.onAdStarted.subscribe(onMain<>([] { spdlog::debug("HandleRewardBasedVideoStarted event received"); })),
      // The reward's type and amount do not matter: a watched video grants the continue.
      v.onAdRewarded.subscribe(onMain<const sky::Reward&>([this](const sky::Reward&) {
        rewardedPaid_ = true;
        grantContinue();
      })),
      v.onAdClosed.subscribe(onMain<>([this] {
        spdlog::debug("HandleRewardBasedVideoClosed event received");
        if (!rewardedPaid_) rewardNotGiven();
        rewardedPaid_ = false;
        // The shown video is used up, so the next one is loaded with the last requested id.
        RequestRewardBasedVideo(rewardedVideoID);
      })),
  };
  // Holding the network keeps the singleton alive for the unsubscribe.
  unsubscribe_.push_back([network = networks_->primary, &v, ids] {
    v.onAdLoaded.unsubscribe(ids[0]);
    v.onAdFailedToLoad.unsubscribe(ids[1]);
    v.onAdOpening.unsubscribe(ids[2]);
    v.onAdStarted.unsubscribe(ids[3]);
    v.onAdRewarded.unsubscribe(ids[4]);
    v.onAdClosed.unsubscribe(ids[5]);
  });
}

void AdsManager::RequestRewardBasedVideo(const std::string& rewardedID) {
  // Stored before the network check, so the id is remembered even when no request can be made.
  rewardedVideoID = rewardedID;
  auto* n = networks();
  if (!n || !n->primary) return;
  rewardBasedVideo = &n->primary->rewardedVideo();
  if (!rewardedSubscribed_) {
    // Once per manager: later requests must not add a second set, or one event would grant twice.
    subscribeRewardedVideo(*rewardBasedVideo);
    rewardedSubscribed_ = true;
  }
  rewardBasedVideo->loadAd(createAdRequest(), rewardedID);
}

sky::AdRequest AdsManager::createAdRequest() { return sky::AdRequestBuilder().build(); }

void AdsManager::ShowRewardBasedVideo() {
  spdlog::debug("we are here");
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    rewardBasedVideo->show();
    return;
  }
  // Starts a load for a later attempt. Unlike the interstitials, this video does not show itself
  // once loaded; the player has to ask again.
  RequestRewardBasedVideo(rewardedVideoID);
  spdlog::debug("Reward based video ad is not ready yet.");
  rewardNotGiven();  // nothing plays, so nothing may hold the offer's countdown
}

void AdsManager::grantContinue() {
  if (onRewardedVideoFinished) onRewardedVideoFinished();
}

void AdsManager::rewardNotGiven() {
  if (onRewardedVideoSkipped) onRewardedVideoSkipped();
}

// ---- Video ad service ----

void AdsManager::InitOrteladd(const std::string& id) {
  auto* n = networks();
  // Repeated calls have no effect once the service is initialised.
  if (n && n->video && !n->video->isInitialized()) n->video->initialize(id);
}

void AdsManager::ShowOrtelADS() {
  auto* n = networks();
  if (n && n->video && n->video->isReady()) n->video->show();
}

void AdsManager::showOrtel() { ShowOrtelADS(); }

void AdsManager::showOrtelAdmob() {
  auto* n = networks();
  // The interstitial is the fallback whenever the video cannot play: no networks, no video
  // service, or nothing ready.
  if (n && n->video && n->video->isReady()) n->video->show();
  else ShowInterstitail();
}

void AdsManager::Levelcomplete() { showOrtelAdmob(); }

void AdsManager::ShowRewardedOrtelADS() {
  auto* n = networks();
  // Without a ready video the primary network's rewarded ad takes over, and it reports through the
  // same grantContinue and rewardNotGiven.
  if (!n || !n->video || !n->video->isReady()) {
    ShowRewardBasedVideo();
    return;
  }
  // Built once, because the callback depends only on this manager and its queue, not on the
  // particular show.
  if (!ortelResult_) {
    ortelResult_ = std::make_shared<OrtelResult>();
    // Through the queue as well: a result that arrives after the manager is gone is dropped.
    ortelResult_->options.resultCallback =
        onMain<sky::ShowResult>([this](sky::ShowResult result) { ortelFinished(result); });
  }
  n->video->show("rewardedVideo", ortelResult_->options);
}

void AdsManager::ortelFinished(sky::ShowResult result) {
  const char* name = sky::showResultName(result);
  spdlog::debug("{}", name);
  // Only Finished earns the continue. Every other result counts as not given, so each result leads
  // to exactly one of the two outcomes.
  if (result == sky::ShowResult::Finished) {
    spdlog::debug("Watched full Video . Result was :: {}", name);
    grantContinue();
  } else {
    spdlog::debug("No award given. Result was :: {}", name);
    rewardNotGiven();
  }
}

// ---- Third network: hooks with no effect ----

void AdsManager::InitAppLovin(const std::string& sdk_key) {
  (void)sdk_key;
  (void)prefs().getInt("Removeads");
}

void AdsManager::LoadApLovinRewardedVideo() { (void)prefs().getInt("Removeads"); }

void AdsManager::onAppLovinEventReceived(const std::string& ev) {
  auto has = [&ev](const char* marker) { return ev.find(marker) != std::string::npos; };
  // Markers match anywhere in the event text, and these are tested first: an event holding one of
  // them returns here even if it also contains HIDDENREWARDED.
  if (has("REWARDAPPROVEDINFO") || has("LOADEDREWARDED") || has("LOADREWARDEDFAILED")) return;
  if (has("HIDDENREWARDED")) LoadApLovinRewardedVideo();
}

}  // namespace ads
