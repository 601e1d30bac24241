// SPDX-License-Identifier: MIT
#pragma once
// An engine with the ad types, scripted networks, a captured log and the
// menu's ad objects built in code.
#include <gtest/gtest.h>
#include <spdlog/details/os.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsManager.h"
#include "support/ad_objects.h"
#include "ads/adInitialize.h"
#include "ads/register_ads.h"
#include "core/fixture.h"
#include "platform/ads/register_platform_ads.h"
#include "platform/ads/scripted_primary_network.h"
#include "platform/ads/scripted_second_network.h"
#include "platform/ads/scripted_video_ad_service.h"

namespace adstest {

/// Keeps every log line with the thread that wrote it and its level.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  struct Line {
    std::string text;
    size_t thread = 0;
    spdlog::level::level_enum level = spdlog::level::off;
  };
  std::vector<Line> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (auto& l : lines()) out.push_back(l.text);
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines_.push_back({std::string(msg.payload.data(), msg.payload.size()), msg.thread_id, msg.level});
  }
  void flush_() override {}

 private:
  std::vector<Line> lines_;
};

struct AdsFixture : ::testing::Test, skytest::EngineFixture {
  std::shared_ptr<sky::ScriptedPrimaryNetwork> primary = std::make_shared<sky::ScriptedPrimaryNetwork>();
  std::shared_ptr<sky::ScriptedVideoAdService> video = std::make_shared<sky::ScriptedVideoAdService>();
  std::shared_ptr<sky::ScriptedSecondNetwork> second = std::make_shared<sky::ScriptedSecondNetwork>();
  std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
  std::shared_ptr<spdlog::logger> previousLogger = spdlog::default_logger();
  int continues = 0;                     ///< calls of the finished hook
  std::vector<std::thread::id> hookThreads;
  const std::thread::id mainThread = std::this_thread::get_id();

  AdsFixture() {
    sky::registerPlatformAdsTypes(types);
    ads::registerAdsTypes(types);
    // Process-wide statics start fresh in every test, as in a new process.
    ads::adInitialize::initializeOnce = true;
    ads::AdsManager::BannerAtLeft = false;
    ads::AdsManager::onRewardedVideoFinished = [this] {
      ++continues;
      hookThreads.push_back(std::this_thread::get_id());
    };
    auto logger = std::make_shared<spdlog::logger>("ads-test", log);
    logger->set_level(spdlog::level::debug);  // the manager's lines are debug lines
    spdlog::set_default_logger(logger);
  }
  ~AdsFixture() override {
    spdlog::set_default_logger(previousLogger);
    ads::AdsManager::onRewardedVideoFinished = nullptr;
  }

  /// Starts the engine with the scripted networks.
  void startScripted() {
    start();
    sky::installAds(*engine, {primary, video, second});
  }

  /// Loads a menu scene holding the ad set-up and, below it, the manager (as the template does).
  void loadMenu() {
    std::string error;
    bool ok = engine->loadSceneNow(
        1,
        [](sky::Scene& scene, std::string&) {
          skytest::makeAdObjects(scene);
          return true;
        },
        &error);
    ASSERT_TRUE(ok) << error;
  }

  ads::AdsManager& manager() { return *ads::AdsManager::Instance.get(); }
  sky::ScriptedInterstitial& interstitial() { return *primary->interstitials.at(0); }
  sky::ScriptedInterstitial& videoInterstitial() { return *primary->interstitials.at(1); }
  sky::ScriptedRewardedVideo& rewarded() { return primary->rewarded; }

  /// Lines logged so far that are not in `before`.
  std::vector<std::string> linesSince(size_t before) {
    auto all = log->texts();
    return {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()};
  }
};

}  // namespace adstest
