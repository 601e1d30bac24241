// SPDX-License-Identifier: MIT
#include "menu/DailyLevelTimer.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"

namespace menu {

namespace {

// Plain decimal digits that fit 64 bits, as this class writes them; anything else is refused.
std::optional<uint64_t> parseTicks(const std::string& text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

uint64_t DailyLevelTimer::now() { return engine().platform().localClockTicks(); }

void DailyLevelTimer::Awake() {
  // A first start counts as a daily play made now, so the button waits a full day first.
  if (!prefs().hasKey(kKey)) prefs().setString(kKey, std::to_string(now()));
}

void DailyLevelTimer::Start() {
  if (prefs().hasKey(kKey)) {
    const std::string stored = prefs().getString(kKey);
    if (auto ticks = parseTicks(stored)) {
      _lastDailyLevelPlayedTime = *ticks;
    } else {
      // Only this class writes the key; a damaged value is taken as a play made now.
      _lastDailyLevelPlayedTime = now();
      prefs().setString(kKey, std::to_string(_lastDailyLevelPlayedTime));
      spdlog::warn("\"{}\" held \"{}\", not a tick count; counting a daily play from now", kKey, stored);
    }
    if (!IsDailyLevelReady(_dailyLevelBtnString)) {
      UpdateBtnStyle(false);
      return;
    }
  }
  UpdateBtnStyle(true);
}

void DailyLevelTimer::Update() {
  auto* button = _dailyLevelBtn.get();
  if (!button || button->interactable) return;
  if (IsDailyLevelReady(_dailyLevelBtnString)) {
    UpdateBtnStyle(true);
    return;
  }
  if (auto* label = _inactiveBtnTxt.get()) label->text = _dailyLevelBtnString;
}

void DailyLevelTimer::DailyLevelBtnClick() {
  _lastDailyLevelPlayedTime = now();
  prefs().setString(kKey, std::to_string(_lastDailyLevelPlayedTime));
  UpdateBtnStyle(false);
}

// Whole milliseconds since the last play, in wrapping unsigned arithmetic: a
// clock set back before the stored moment gives a huge elapsed time, which
// opens the button at once.
bool DailyLevelTimer::IsDailyLevelReady(std::string& timeString) {
  const uint64_t elapsedMs = (now() - _lastDailyLevelPlayedTime) / 10000u;
  const float elapsed = static_cast<float>(static_cast<double>(elapsedMs));
  timeString.clear();
  const float remaining = (_waitTime - elapsed) / 1000.0f;
  if (remaining < 0.0f) return true;
  const int hours = static_cast<int>(remaining) / 3600;
  const int rest = static_cast<int>(remaining - static_cast<float>(hours * 3600));
  const int minutes = rest / 60;
  const int seconds = rest - 60 * minutes;
  timeString = fmt::format("{}:{:02}:{}", hours, minutes, seconds);
  return false;
}

void DailyLevelTimer::UpdateBtnStyle(bool isActive) {
  if (auto* b = _dailyLevelBtn.get()) b->interactable = isActive;
  if (auto* t = _activeBtnTxt.get()) t->gameObject().setActive(isActive);
  if (auto* t = _inactiveBtnTxt.get()) t->gameObject().setActive(!isActive);
  if (auto* img = _dailyLevelBtnImg.get()) img->sprite = isActive ? _activeBtnSprite : _inactiveBtnSprite;
}

}  // namespace menu
