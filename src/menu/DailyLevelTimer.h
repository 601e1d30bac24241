// SPDX-License-Identifier: MIT
#pragma once
// The once-a-day level button: pressing it records the moment and locks it;
// it opens again once the wait has passed, and shows the time left meanwhile.
#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace menu {

class DailyLevelTimer : public sky::Behaviour {
 public:
  float _waitTime = 0.0f;  ///< wait between two daily plays (ms)
  sky::Ref<sky::Button> _dailyLevelBtn;
  sky::Ref<sky::Image> _dailyLevelBtnImg;
  sky::Ref<sky::Text> _activeBtnTxt;    ///< shown while the button is available
  sky::Ref<sky::Text> _inactiveBtnTxt;  ///< shown while locked; gets the time left
  std::string _activeBtnSprite;
  std::string _inactiveBtnSprite;
  uint64_t _lastDailyLevelPlayedTime = 0;  ///< last daily play, 100 ns local-clock ticks since year 1
  std::string _dailyLevelBtnString;        ///< the time-left text last computed

  /// The stored moment of the last daily play, as decimal ticks.
  static constexpr const char* kKey = "LastDailyLevelPlayd";

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Records a daily play now and locks the button.
  void DailyLevelBtnClick();
  /// True once the wait has passed; otherwise `timeString` gets the time left as "H:MM:S".
  bool IsDailyLevelReady(std::string& timeString);
  void UpdateBtnStyle(bool isActive);

  static void reflect(sky::Reflect<DailyLevelTimer>& r) {
    SKY_FIELD(r, _waitTime);
    SKY_FIELD(r, _dailyLevelBtn);
    SKY_FIELD(r, _dailyLevelBtnImg);
    SKY_FIELD(r, _activeBtnTxt);
    SKY_FIELD(r, _inactiveBtnTxt);
    SKY_FIELD(r, _activeBtnSprite);
    SKY_FIELD(r, _inactiveBtnSprite);
    SKY_FIELD(r, _dailyLevelBtnString);
    r.op("DailyLevelBtnClick", &DailyLevelTimer::DailyLevelBtnClick);
  }

 private:
  uint64_t now();
};

}  // namespace menu
