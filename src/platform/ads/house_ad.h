// SPDX-License-Identifier: MIT
#pragma once
// House ads: the game's own ads, drawn as engine UI in the persistent scene so
// they survive scene loads. A full-screen ad has a close button; a video ad
// also counts down and ends as watched when the countdown runs out.
#include <functional>
#include <string>

#include "platform/ads/primary_network.h"
#include "platform/core/behaviour.h"

namespace sky {

class Engine;
class Image;
class Text;

inline constexpr int kAdSortOrder = 1000;      ///< full-screen ads draw above every game canvas
inline constexpr int kBannerSortOrder = 900;   ///< banners draw above the game, below full-screen ads

/// Drives one full-screen house ad: its countdown and its close button.
class HouseAdOverlay : public Behaviour {
 public:
  float countdownSeconds = 0.0f;  ///< video length (s, real time); 0 = a still ad with no countdown
  float stillSeconds = 0.0f;      ///< a still ad closes itself after this (s, real time); 0 = stays until closed
  Ref<Text> countdownText;        ///< shows the seconds left
  Ref<Image> progressBar;         ///< fills as the video plays
  /// Called once when the ad ends: true when the video ran to its end (or a still ad was closed).
  std::function<void(bool watched)> onEnd;

  void Start() override;
  void Update() override;
  /// The close button: ends the ad now; a video that is still counting down ends unwatched.
  void close();
  /// Seconds left of the countdown (s).
  float remaining() const { return remaining_; }
  bool ended() const { return ended_; }

  static void reflect(Reflect<HouseAdOverlay>& r) {
    SKY_FIELD(r, countdownSeconds);
    SKY_FIELD(r, stillSeconds);
    r.op("close", &HouseAdOverlay::close);
  }

 private:
  void end(bool watched);
  void showRemaining();
  float remaining_ = 0.0f;
  float shownFor_ = 0.0f;  // s, real time
  bool ended_ = false;
};

/// What a house ad says.
struct HouseAdContent {
  std::string title = "Skyramp";
  std::string body = "50 ramp courses and 7 bikes to ride";
  std::string adUnit;  ///< shown small, so a tester sees which unit asked
};

/// Opens a full-screen house ad; `videoSeconds` 0 makes a still ad, which closes itself after
/// `stillSeconds` (0: only when closed). Close, Escape and pad B end it from its first frame. Main thread.
HouseAdOverlay* openHouseAd(Engine& engine, const HouseAdContent& content, float videoSeconds,
                            std::function<void(bool watched)> onEnd, float stillSeconds = 0.0f);
/// Builds a banner (inactive until shown) of a size at a position. Main thread.
GameObject* makeHouseBanner(Engine& engine, const HouseAdContent& content, AdSize size, AdPosition position);
/// Removes a house ad or banner object if it still exists.
void removeHouseAd(const Ref<GameObject>& object);

}  // namespace sky
